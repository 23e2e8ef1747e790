// The Windows host's portable rules: centring, the pixels handed to GDI, the event loop's sleep.
#include "win32/window_rules.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace win32 {
namespace {

TEST(CentredOrigin, CentresTheOuterWindowAndRoundsDown) {
  EXPECT_EQ(centredOrigin({1024, 768}, {660, 347}), (ui::Point{182, 210}));
  EXPECT_EQ(centredOrigin({1024, 768}, {1024, 768}), (ui::Point{0, 0}));
  // A window larger than the screen sticks out on both sides.
  EXPECT_EQ(centredOrigin({640, 480}, {700, 500}), (ui::Point{-30, -10}));
}

TEST(DibPixel, SwapsRedAndBlue) {
  EXPECT_EQ(dibPixel(0x383838), 0x383838u);
  EXPECT_EQ(dibPixel(0x0040F0), 0xF04000u);  // the position bar fill: red F0, green 40
  EXPECT_EQ(dibPixel(0x800000), 0x000080u);  // navy
  EXPECT_EQ(dibPixel(0xFF8060), 0x6080FFu);
}

TEST(CopyToDib, CopiesOnlyTheRegionInsideTheSurface) {
  ui::Bitmap surface(4, 3, 0x0000FF);
  surface.setPixel(2, 1, 0x00FF00);
  surface.setPixel(3, 2, 0xFF0000);
  std::vector<std::uint32_t> dib(12, 0xDEADBE);
  copyToDib(surface, {2, 1, 5, 5}, dib.data());
  const std::vector<std::uint32_t> expected = {
      0xDEADBE, 0xDEADBE, 0xDEADBE, 0xDEADBE,  //
      0xDEADBE, 0xDEADBE, 0x00FF00, 0xFF0000,  //
      0xDEADBE, 0xDEADBE, 0xFF0000, 0x0000FF,  //
  };
  EXPECT_EQ(dib, expected);
  copyToDib(surface, {-3, -3, 2, 2}, dib.data());
  EXPECT_EQ(dib, expected);
}

TEST(WaitMilliseconds, SleepsUntilTheNextDeadline) {
  constexpr std::int64_t None = std::numeric_limits<std::int64_t>::max();
  EXPECT_EQ(waitMilliseconds(None, 5), WaitForever);
  EXPECT_EQ(waitMilliseconds(1100, 1000), 100u);
  EXPECT_EQ(waitMilliseconds(1000, 1000), 0u);
  EXPECT_EQ(waitMilliseconds(900, 1000), 0u);
  // Far off but not never: the longest finite wait.
  EXPECT_EQ(waitMilliseconds(None - 1, 0), WaitForever - 1);
}

}  // namespace
}  // namespace win32
