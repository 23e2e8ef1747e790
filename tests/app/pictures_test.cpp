// The pictures painted at start-up: what the images that show them rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/pictures.h"
#include "support/toolkit/golden.h"

namespace console_test {
namespace {

const app::Pictures& pictures() {
  static const app::Pictures painted = app::paintPictures();
  return painted;
}

int count(const ui::Bitmap& b, ui::Color c) {
  return static_cast<int>(std::count(b.pixels().begin(), b.pixels().end(), c));
}

// A transparent image leaves out its picture's bottom-left colour: the fader knob's four
// corners have it and nothing else does, so the knob's body is never punched through.
TEST(Pictures, TheFaderKnobIsKeyedOutAtItsCornersOnly) {
  const ui::Bitmap& knob = *pictures().faderKnob;
  const ui::Color key = knob.pixel(0, knob.height() - 1);
  EXPECT_EQ(key, app::KnobKeyColor);
  EXPECT_EQ(knob.pixel(0, 0), key);
  EXPECT_EQ(knob.pixel(knob.width() - 1, 0), key);
  EXPECT_EQ(knob.pixel(knob.width() - 1, knob.height() - 1), key);
  EXPECT_EQ(count(knob, key), 4);
}

// The horizontal track is shown transparent: its keyed colour is the window's own, and the
// slot itself holds none of it.
TEST(Pictures, TheHorizontalTrackKeysOutOnlyItsSurround) {
  const ui::Bitmap& track = *pictures().horizontalTrack;
  const ui::Color key = track.pixel(0, track.height() - 1);
  EXPECT_EQ(key, 0x383838u);
  const int middle = track.height() / 2;
  for (int x = 10; x < track.width() - 10; ++x) EXPECT_NE(track.pixel(x, middle), key) << x;
}

TEST(Pictures, TheIconUsesTheSixteenStandardColours) {
  const std::set<ui::Color> palette = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                       0x808000, 0xC0C0C0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF,
                                       0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
  const ui::Bitmap& icon = *pictures().icon;
  ASSERT_EQ(icon.width(), 32);
  ASSERT_EQ(icon.height(), 32);
  for (const ui::Color c : icon.pixels()) EXPECT_TRUE(palette.contains(c)) << std::hex << c;
}

// The Linux package's 32-pixel icon is the window's icon, painted anew: a change of the picture
// fails here until the file is written again (CORVANE_UPDATE_GOLDEN=1).
TEST(Pictures, TheLinuxPackagesIconIsTheWindowsIcon) {
  toolkit_test::expectMatchesGolden(
      *pictures().icon, toolkit_test::goldenPath("../../packaging/linux/icons/corvane-32.png"));
}

}  // namespace
}  // namespace console_test
