// Portable rules of the Windows host.
#include "win32/window_rules.h"

#include <algorithm>
#include <limits>

namespace win32 {

ui::Point centredOrigin(ui::Point screen, ui::Point size) {
  return {(screen.x - size.x) / 2, (screen.y - size.y) / 2};
}

void copyToDib(const ui::Bitmap& surface, const ui::Rect& region, std::uint32_t* dib) {
  const ui::Rect area = region.intersect(surface.bounds());
  const auto& pixels = surface.pixels();
  const auto stride = static_cast<std::size_t>(surface.width());
  for (int y = area.top; y < area.bottom(); ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * stride;
    for (int x = area.left; x < area.right(); ++x) {
      dib[row + static_cast<std::size_t>(x)] = dibPixel(pixels[row + static_cast<std::size_t>(x)]);
    }
  }
}

std::uint32_t waitMilliseconds(std::int64_t deadline, std::int64_t now) {
  if (deadline == std::numeric_limits<std::int64_t>::max()) return WaitForever;
  if (deadline <= now) return 0;
  // Anything this far off is as good as never, and must not read as WaitForever.
  return static_cast<std::uint32_t>(std::min<std::int64_t>(deadline - now, WaitForever - 1));
}

}  // namespace win32
