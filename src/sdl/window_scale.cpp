// The windows' scale.
#include "sdl/window_scale.h"

#include <algorithm>
#include <cmath>

namespace sdl {
namespace {

constexpr float DotsPerInchAtScale1 = 96;

}  // namespace

int scaleForDensity(float dotsPerInch) {
  // Written as a negated comparison so that NaN, which fails every comparison, also ends at 1.
  if (!(dotsPerInch > 0)) return 1;
  // 144 dots per inch give 1.5, which lround takes away from zero to 2.
  const long steps = std::lround(dotsPerInch / DotsPerInchAtScale1);
  return static_cast<int>(std::clamp(steps, 1L, static_cast<long>(LargestScale)));
}

int unscaled(int pixels, int scale) {
  const int quotient = pixels / scale;
  // Division truncates towards zero: at scale 2, pixel -1 gives quotient 0 and remainder -1, so it
  // becomes -1.
  return pixels % scale < 0 ? quotient - 1 : quotient;
}

ui::Bitmap magnified(const ui::Bitmap& picture, const ui::Rect& part, int scale) {
  ui::Bitmap result(part.width * scale, part.height * scale);
  for (int y = 0; y < result.height(); ++y) {
    for (int x = 0; x < result.width(); ++x) {
      result.setPixel(x, y, picture.pixel(part.left + x / scale, part.top + y / scale));
    }
  }
  return result;
}

}  // namespace sdl
