// The main window as rendered at start with the pinned fonts: the golden image and pixels at
// telling places.
#include <gtest/gtest.h>

#include <functional>

#include "app/pictures.h"
#include "support/console/console_fixture.h"
#include "support/toolkit/golden.h"

namespace console_test {
namespace {

TEST(MainWindow, MatchesTheGoldenImageAtStart) {
  TwoDeckConsole console;
  toolkit_test::expectMatchesGolden(console.surface(), toolkit_test::goldenPath("main_window.png"));
}

class MainWindowPixels : public ConsoleFixture {
 protected:
  const ui::Bitmap& surface() { return console.surface(); }
  ui::Color at(int x, int y) { return surface().pixel(x, y); }
};

TEST_F(MainWindowPixels, TheWindowIsDarkGreyWhereNothingLies) {
  EXPECT_EQ(form.color(), 0x383838u);
  for (const ui::Point p : {ui::Point{3, 3}, ui::Point{400, 240}, ui::Point{650, 314},
                            ui::Point{210, 290}, ui::Point{60, 120}})
    EXPECT_EQ(at(p.x, p.y), 0x383838u) << p.x << "," << p.y;
}

// Each sampled inside the panel's top-right corner, away from its caption and the bar fill.
TEST_F(MainWindowPixels, PanelsShowTheirColours) {
  for (const ui::Control* panel : std::initializer_list<const ui::Control*>{
           &form.Lock1, &form.Options_Panel, &form.Exit_Panel, &form.Cue1_vor, &form.Vorlauf2,
           &form.Monitor2_Panel, &form.Zeitleiste01, &form.Zeitleiste11}) {
    const ui::Rect r = panel->boundsInForm();
    EXPECT_EQ(at(r.right() - 1, r.top), panel->color()) << panel->name();
  }
  // The nudge buttons are covered by their arrows, drawn on the same dark grey.
  EXPECT_EQ(at(form.D2_slower_button.left() + 1, form.D2_slower_button.top() + 1), 0x505050u);
}

// The bounding box of the pixels of the title area that `match`.
ui::Rect boxOf(const ui::Bitmap& s, const ui::Rect& area,
               const std::function<bool(ui::Color)>& match) {
  ui::Rect box;
  for (int y = area.top; y < area.bottom(); ++y)
    for (int x = area.left; x < area.right(); ++x)
      if (match(s.pixel(x, y))) box = box.unite({x, y, 1, 1});
  return box;
}

// The coloured title lies on top, the black one showing one pixel to its left and two above,
// the grey one a pixel to its right.
TEST_F(MainWindowPixels, TheColouredTitleHasABlackAndAGreyEdge) {
  const ui::Rect area{0, 240, 212, 40};
  const auto neutral = [](ui::Color c) {
    return ui::redOf(c) == ui::greenOf(c) && ui::greenOf(c) == ui::blueOf(c);
  };
  const ui::Rect colour =
      boxOf(surface(), area, [](ui::Color c) { return ui::redOf(c) > ui::greenOf(c) + 0x30; });
  const ui::Rect black =
      boxOf(surface(), area, [&](ui::Color c) { return neutral(c) && ui::redOf(c) < 0x1C; });
  const ui::Rect grey =
      boxOf(surface(), area, [&](ui::Color c) { return neutral(c) && ui::redOf(c) > 0x54; });
  ASSERT_GT(colour.width, 100);
  EXPECT_EQ(black.left, colour.left - 1);
  EXPECT_EQ(black.top, colour.top - 2);
  EXPECT_EQ(grey.right(), colour.right() + 1);
  EXPECT_EQ(grey.top, colour.top);
}

// The knob's keyed-out corners and the column beside its centred picture show the track.
TEST_F(MainWindowPixels, ATransparentKnobShowsItsTrackAroundIt) {
  const app::Picture track = form.Image2.picture();
  const auto trackAt = [&](int x, int y) {
    return track->pixel(x - form.Image2.left(), y - form.Image2.top());
  };
  const int left = form.Vol1_Regler.left() + 1;  // the 23-pixel knob centred in 25 pixels
  const int top = form.Vol1_Regler.top();
  EXPECT_EQ(at(left, top), trackAt(left, top));
  EXPECT_EQ(at(left + 22, top + 14), trackAt(left + 22, top + 14));
  EXPECT_EQ(at(left - 1, top + 7), trackAt(left - 1, top + 7));
  EXPECT_NE(at(left, top), app::KnobKeyColor);
  EXPECT_EQ(at(left + 11, top + 7), ui::colors::White);  // the index line
  EXPECT_NE(at(left + 11, top + 3), trackAt(left + 11, top + 3));
}

// Until both players are found Scan lies over the transport buttons of both decks.
TEST_F(MainWindowPixels, ScanLiesOverTheTransportRowUntilThePlayersAreFound) {
  const int x = form.PlayButton1.left() + 2, y = form.PlayButton1.top() + 4;
  EXPECT_NE(at(x, y), form.PlayButton1.color());
  EXPECT_NE(at(form.Cue_button2.left() + 1, y), form.Cue_button2.color());
  console.tick(100);
  EXPECT_EQ(at(x, y), form.PlayButton1.color());
  EXPECT_EQ(at(form.Cue_button2.left() + 1, y), form.Cue_button2.color());
}

}  // namespace
}  // namespace console_test
