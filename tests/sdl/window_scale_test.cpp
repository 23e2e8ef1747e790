// The windows' scale: the one a screen's density asks for, input mapped back to the form's
// pixels, pictures magnified pixel for pixel.
#include "sdl/window_scale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sdl {
namespace {

struct DensityCase {
  float dotsPerInch;
  int scale;
};

TEST(WindowScale, FollowsTheScreensDensityInStepsOf96DotsPerInch) {
  for (const DensityCase& c :
       {DensityCase{0, 1}, DensityCase{-96, 1}, DensityCase{NAN, 1}, DensityCase{72, 1},
        DensityCase{96, 1}, DensityCase{143, 1}, DensityCase{144, 2}, DensityCase{192, 2},
        DensityCase{239, 2}, DensityCase{240, 3}, DensityCase{288, 3}, DensityCase{600, 3}}) {
    EXPECT_EQ(scaleForDensity(c.dotsPerInch), c.scale) << c.dotsPerInch << " dpi";
  }
}

struct PixelCase {
  int pixels;
  int scale;
  int formPixel;
};

// Left of or above the window (a drag held beyond its edge) a pixel still maps to the form's
// pixel it falls in, not towards 0.
TEST(WindowScale, MapsAScreenPixelToTheFormsPixelItFallsIn) {
  for (const PixelCase& c :
       {PixelCase{0, 1, 0}, PixelCase{7, 1, 7}, PixelCase{-7, 1, -7}, PixelCase{0, 2, 0},
        PixelCase{1, 2, 0}, PixelCase{2, 2, 1}, PixelCase{341, 2, 170}, PixelCase{-1, 2, -1},
        PixelCase{-2, 2, -1}, PixelCase{-3, 2, -2}, PixelCase{8, 3, 2}, PixelCase{-1, 3, -1}}) {
    EXPECT_EQ(unscaled(c.pixels, c.scale), c.formPixel) << c.pixels << " at scale " << c.scale;
  }
}

TEST(WindowScale, MagnifiesAPartOfAPicturePixelForPixel) {
  ui::Bitmap picture(3, 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) picture.setPixel(x, y, static_cast<ui::Color>(0x10 * (y * 3 + x)));
  }
  const ui::Bitmap result = magnified(picture, {1, 0, 2, 2}, 3);
  ASSERT_EQ(result.width(), 6);
  ASSERT_EQ(result.height(), 6);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) {
      EXPECT_EQ(result.pixel(x, y), picture.pixel(1 + x / 3, y / 3)) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace sdl
