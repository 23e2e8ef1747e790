// The button frames: the colour scaling as a table, and the frames as pixels on the rendered
// main window, driven by real mouse and key events, the nudge buttons' among them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/frames.h"
#include "base/virtual_keys.h"
#include "support/console/console_fixture.h"

namespace console_test {
namespace {

using ui::Shift;
using ui::ShiftState;

constexpr ui::Color WindowColor = 0x383838;

// ---- ScaleColor ----

struct ScaleCase {
  std::uint32_t color;
  float factor;
  ui::Color expected;
};

class ScaleColorTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleColorTest, ScalesEachChannelInPlace) {
  const ScaleCase& c = GetParam();
  EXPECT_EQ(app::ScaleColor(c.color, c.factor), c.expected)
      << std::hex << "colour 0x" << c.color << " factor " << c.factor;
}

constexpr float L = app::LightFactor;
constexpr float D = app::DarkFactor;

// Red is rounded to the nearest level; green and blue, rounded in place and then masked, come
// out as the whole part of the scaled level (96 x 1.8 = 172.8: 173 in red, 172 in green and blue).
INSTANTIATE_TEST_SUITE_P(
    Levels, ScaleColorTest,
    ::testing::Values(ScaleCase{0x000000, L, 0x000000}, ScaleCase{0x000000, D, 0x000000},
                      ScaleCase{0x000060, L, 0x0000AD}, ScaleCase{0x000060, D, 0x000043},
                      ScaleCase{0x006000, L, 0x00AC00}, ScaleCase{0x006000, D, 0x004300},
                      ScaleCase{0x600000, L, 0xAC0000}, ScaleCase{0x600000, D, 0x430000},
                      ScaleCase{0x0000FF, L, 0x0000FF}, ScaleCase{0x0000FF, D, 0x0000B2},
                      ScaleCase{0x00FF00, L, 0x00FF00}, ScaleCase{0x00FF00, D, 0x00B200},
                      ScaleCase{0xFF0000, L, 0xFF0000}, ScaleCase{0xFF0000, D, 0xB20000}));

INSTANTIATE_TEST_SUITE_P(HighBitsIgnored, ScaleColorTest,
                         ::testing::Values(ScaleCase{0xFF606060, L, 0xACACAD},
                                           ScaleCase{0xFF606060, D, 0x434343},
                                           ScaleCase{0x7FFFFFFF, L, 0xFFFFFF},
                                           ScaleCase{0x01000000, D, 0x000000}));

INSTANTIATE_TEST_SUITE_P(BlackAndWhitePanels, ScaleColorTest,
                         ::testing::Values(ScaleCase{0x000000, L, 0x000000},
                                           ScaleCase{0x000000, D, 0x000000},
                                           ScaleCase{0xFFFFFF, L, 0xFFFFFF},
                                           ScaleCase{0xFFFFFF, D, 0xB2B2B2}));

// Every panel colour of the main window at both factors.
INSTANTIATE_TEST_SUITE_P(
    MainWindowPanels, ScaleColorTest,
    ::testing::Values(ScaleCase{0xFF8060, L, 0xFFE6AD}, ScaleCase{0xFF8060, D, 0xB25943},
                      ScaleCase{0xA08050, L, 0xFFE690}, ScaleCase{0xA08050, D, 0x705938},
                      ScaleCase{0x80C040, L, 0xE6FF73}, ScaleCase{0x80C040, D, 0x59862D},
                      ScaleCase{0x8050E0, L, 0xE690FF}, ScaleCase{0x8050E0, D, 0x59389D},
                      ScaleCase{0xA070E0, L, 0xFFC9FF}, ScaleCase{0xA070E0, D, 0x704E9D},
                      ScaleCase{0x505050, L, 0x909090}, ScaleCase{0x505050, D, 0x383838},
                      ScaleCase{0x002080, L, 0x0039E6}, ScaleCase{0x002080, D, 0x00165A},
                      ScaleCase{0x0040F0, L, 0x0073FF}, ScaleCase{0x0040F0, D, 0x002CA8},
                      ScaleCase{0x409000, L, 0x73FF00}, ScaleCase{0x409000, D, 0x2C6400},
                      ScaleCase{0x800000, L, 0xE60000}, ScaleCase{0x800000, D, 0x590000}));

// ---- Frames on the rendered window ----

struct RingColors {
  ui::Color first;   // left column and top row
  ui::Color second;  // right column and bottom row
};

RingColors hoverColors(const ui::Control& panel) {
  return {app::ScaleColor(panel.color(), L), app::ScaleColor(panel.color(), D)};
}
RingColors pressedColors(const ui::Control& panel) {
  return {app::ScaleColor(panel.color(), D), app::ScaleColor(panel.color(), L)};
}
constexpr RingColors Erased{WindowColor, WindowColor};

using Pixels = std::vector<std::pair<ui::Point, ui::Color>>;

// The one-pixel ring just outside `r` with the colour each pixel must have: the left column
// with both end pixels and the top row in the first colour, the right column with its top end
// pixel and the bottom row with its right end pixel in the second.
Pixels ringOf(const ui::Rect& r, RingColors colors) {
  Pixels ring;
  for (int y = r.top - 1; y <= r.bottom(); ++y) ring.push_back({{r.left - 1, y}, colors.first});
  for (int x = r.left; x < r.right(); ++x) ring.push_back({{x, r.top - 1}, colors.first});
  for (int y = r.top - 1; y < r.bottom(); ++y) ring.push_back({{r.right(), y}, colors.second});
  for (int x = r.left; x <= r.right(); ++x) ring.push_back({{x, r.bottom()}, colors.second});
  return ring;
}

::testing::AssertionResult ringIs(const ui::Bitmap& surface, const ui::Control& panel,
                                  RingColors colors) {
  int wrong = 0;
  std::string first;
  for (const auto& [at, color] : ringOf(panel.boundsInForm(), colors)) {
    if (surface.pixel(at.x, at.y) == color) continue;
    if (wrong++ == 0) {
      char text[96];
      std::snprintf(text, sizeof text, "(%d,%d) is 0x%06X, not 0x%06X", at.x, at.y,
                    surface.pixel(at.x, at.y), color);
      first = text;
    }
  }
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << panel.name() << ": " << wrong << " ring pixels wrong, first " << first;
}

// The console with both players found, so that Scan no longer covers the transport rows, and
// the pointer resting on the bare window.
class FrameTest : public ConsoleFixture {
 protected:
  FrameTest() {
    console.tick(100);
    console.moveTo(5, 5);
  }
  ui::Control& named(const std::string& name) {
    ui::Control* control = form.find(name);
    EXPECT_NE(control, nullptr) << name;
    return *control;
  }
  const ui::Bitmap& surface() { return console.surface(); }
};

TEST_F(FrameTest, RingColoursAndCornersForEachStyle) {
  console.moveOver(form.Lock1);
  EXPECT_TRUE(ringIs(surface(), form.Lock1, hoverColors(form.Lock1)));
  console.press(130, 55);
  EXPECT_TRUE(ringIs(surface(), form.Lock1, pressedColors(form.Lock1)));
  console.release(130, 55);
  console.moveTo(5, 5);
  EXPECT_TRUE(ringIs(surface(), form.Lock1, Erased));
  EXPECT_EQ(console.state().HoverControl, nullptr);
}

TEST_F(FrameTest, FromOneCueStepStraightOntoTheNextTheSharedColumnShowsTheNewLeftEdge) {
  console.moveOver(form.Cue1_rueck);
  console.moveOver(form.Cue1_vor);
  EXPECT_TRUE(ringIs(surface(), form.Cue1_vor, hoverColors(form.Cue1_vor)));
  const int shared = form.Cue1_rueck.boundsInForm().right();
  ASSERT_EQ(shared, form.Cue1_vor.left() - 1);
  EXPECT_EQ(surface().pixel(shared, 220), app::ScaleColor(form.Cue1_vor.color(), L));
  EXPECT_EQ(surface().pixel(form.Cue1_rueck.left() - 1, 220), WindowColor);
  EXPECT_EQ(console.state().HoverControl, &form.Cue1_vor);
}

TEST_F(FrameTest, PressAndReleaseWithoutAMoveLeavesThePressedFrameAfterTheClick) {
  console.click(form.Info_Panel);
  EXPECT_TRUE(console.console().info().visible());
  EXPECT_TRUE(ringIs(surface(), form.Info_Panel, pressedColors(form.Info_Panel)));
  console.moveOver(form.Info_Panel);
  EXPECT_TRUE(ringIs(surface(), form.Info_Panel, hoverColors(form.Info_Panel)));
}

struct HeldCase {
  const char* name;
  ShiftState held;
  bool pressed;
};

class FrameHeldTest : public FrameTest, public ::testing::WithParamInterface<HeldCase> {};

// A drag that began outside the window reaches the panel with its buttons held.
TEST_P(FrameHeldTest, ArrivingWithButtonsHeld) {
  console.moveOver(form.Save1, GetParam().held);
  EXPECT_TRUE(ringIs(surface(), form.Save1,
                     GetParam().pressed ? pressedColors(form.Save1) : hoverColors(form.Save1)));
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, FrameHeldTest,
    ::testing::Values(HeldCase{"Nothing", {}, false}, HeldCase{"Left", Shift::Left, true},
                      HeldCase{"LeftAndRight", Shift::Left | Shift::Right, false},
                      HeldCase{"LeftAndShift", Shift::Left | Shift::Shift, false},
                      HeldCase{"Right", Shift::Right, false},
                      HeldCase{"LeftAndCtrl", Shift::Left | Shift::Ctrl, false}),
    CaseName());

struct PlaceCase {
  const char* name;  // what lies under the pointer
  ui::Point at;
};

class FrameClearTest : public FrameTest, public ::testing::WithParamInterface<PlaceCase> {};

// The window itself, every control bound to Form1_onMove and the position bars clear the frame.
TEST_P(FrameClearTest, MovingHereErasesTheStandingFrame) {
  console.moveOver(form.To_Device2);
  console.moveTo(GetParam().at.x, GetParam().at.y);
  EXPECT_TRUE(ringIs(surface(), form.To_Device2, Erased));
  EXPECT_EQ(console.state().HoverControl, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Places, FrameClearTest,
    ::testing::Values(PlaceCase{"Form1", {5, 5}}, PlaceCase{"Crossfade_bg", {230, 275}},
                      PlaceCase{"D1_Pitch_bg", {74, 70}}, PlaceCase{"D2_Pitch_bg", {338, 70}},
                      PlaceCase{"Master_bg", {610, 200}}, PlaceCase{"Monitor_bg", {562, 200}},
                      PlaceCase{"Image4", {290, 200}}, PlaceCase{"Label2", {230, 250}},
                      PlaceCase{"BPM_Counter1", {200, 30}}, PlaceCase{"BPM_Counter2", {464, 30}},
                      PlaceCase{"LOCK_Label1", {248, 30}}, PlaceCase{"LOCK_Label2", {512, 30}},
                      PlaceCase{"Zeit_1", {215, 144}}, PlaceCase{"Zeit_2", {480, 144}},
                      PlaceCase{"RestZeit_1", {230, 168}}, PlaceCase{"RestZeit_2", {495, 168}},
                      PlaceCase{"Zeitleiste01", {200, 79}}, PlaceCase{"Zeitleiste11", {136, 79}},
                      PlaceCase{"Zeitleiste02", {460, 79}}, PlaceCase{"Zeitleiste12", {400, 79}}),
    CaseName());

class FrameStaysTest : public FrameTest, public ::testing::WithParamInterface<PlaceCase> {};

// Labels and images without a mouse-move handler of their own leave the frame standing.
TEST_P(FrameStaysTest, MovingHereLeavesTheFrame) {
  console.moveOver(form.Lock1);
  console.moveTo(GetParam().at.x, GetParam().at.y);
  EXPECT_TRUE(ringIs(surface(), form.Lock1, hoverColors(form.Lock1)));
  EXPECT_EQ(console.state().HoverControl, &form.Lock1);
}

INSTANTIATE_TEST_SUITE_P(
    Places, FrameStaysTest,
    ::testing::Values(PlaceCase{"Label15", {140, 30}}, PlaceCase{"Label3", {30, 30}},
                      PlaceCase{"Vol1", {40, 54}}, PlaceCase{"Image2", {26, 200}},
                      PlaceCase{"Image6", {150, 11}}, PlaceCase{"Focus_Zeiger1", {150, 16}},
                      PlaceCase{"Label23", {60, 262}}),
    CaseName());

// Walking the pointer from framed panel to framed panel: after every move the window differs
// from its frameless picture in exactly the ring of the panel under the pointer.
TEST_F(FrameTest, TwoFramesNeverStandAtOnce) {
  const ui::Bitmap frameless = surface();
  for (const char* name :
       {"Skip_fw2",    "Skip_bw2",      "Skip_fw1",       "Skip_bw1",       "Exit_Panel",
        "Info_Panel",  "Options_Panel", "Monitor1_Panel", "Monitor2_Panel", "Cue_button1",
        "PlayButton1", "Vorlauf1",      "Ruecklauf1",     "Pause_button1",  "Vorlauf2",
        "Ruecklauf2",  "Pause_button2", "PlayButton2",    "Cue_button2",    "Cue1_vor",
        "Cue1_rueck",  "Cue2_vor",      "Cue2_rueck",     "Lock1",          "Save1",
        "To_Device2",  "lock2",         "Save2",          "To_Device1"}) {
    ui::Control& panel = named(name);
    console.moveOver(panel);
    const ui::Bitmap& now = surface();
    const Pixels ring = ringOf(panel.boundsInForm(), hoverColors(panel));
    EXPECT_TRUE(ringIs(now, panel, hoverColors(panel)));
    int changedOutside = 0;
    for (int y = 0; y < now.height(); ++y) {
      for (int x = 0; x < now.width(); ++x) {
        if (now.pixel(x, y) == frameless.pixel(x, y)) continue;
        const bool inRing = std::any_of(ring.begin(), ring.end(), [&](const auto& p) {
          return p.first == ui::Point{x, y};
        });
        if (!inRing) ++changedOutside;
      }
    }
    EXPECT_EQ(changedOutside, 0) << "pixels changed beside the ring of " << name;
  }
}

TEST_F(FrameTest, ARepaintErasesTheFrameWhileHoverControlStays) {
  const ui::Bitmap frameless = surface();
  console.moveOver(form.Save2);
  ASSERT_TRUE(ringIs(surface(), form.Save2, hoverColors(form.Save2)));
  const ui::Rect r = form.Save2.boundsInForm();
  form.invalidate({r.left - 1, r.top - 1, r.width + 2, r.height + 2});
  EXPECT_EQ(surface(), frameless);
  EXPECT_EQ(console.state().HoverControl, &form.Save2);
}

TEST_F(FrameTest, DrawFrameSkipsWindowedControlsAndPaintsOverImagesAndLabels) {
  // Around a rectangle on deck 1's BPM strip whose bottom row runs through Lock1.
  const ui::Bitmap before = surface();
  const ui::Color color = 0x102030;
  app::DrawFrame(form, color, 150, 30, 20, 20, app::HoverFrame);
  const ui::Bitmap& s = surface();
  EXPECT_EQ(s.pixel(149, 30), app::ScaleColor(color, L));  // over the display strip
  EXPECT_EQ(s.pixel(160, 29), app::ScaleColor(color, L));  // over the BPM caption
  EXPECT_EQ(s.pixel(170, 40), app::ScaleColor(color, D));
  for (int x = 150; x <= 170; ++x) EXPECT_EQ(s.pixel(x, 50), before.pixel(x, 50)) << x;
}

struct RightPressCase {
  const char* name;
  const char* panel;
  ui::MouseButton button;
  ShiftState keys;
  bool swaps;
  int cueDeck;  // 0: no cue point set
};

class RightPressTest : public FrameTest, public ::testing::WithParamInterface<RightPressCase> {};

// Whatever the button, a press draws the pressed frame; exactly the right button alone also
// swaps the players on Options_Panel and sets the cue point on a Cue button.
TEST_P(RightPressTest, PressedFrameAndTheRightPressBranches) {
  const RightPressCase& c = GetParam();
  console.click(form.PlayButton1);
  console.click(form.PlayButton2);
  console.tick(2000);
  const platform::WindowHandle window1 = console.state().PlayerWindow1;
  const platform::WindowHandle window2 = console.state().PlayerWindow2;
  ui::Control& panel = named(c.panel);
  const ui::Point at = TwoDeckConsole::centreOf(panel);
  console.moveTo(at.x, at.y, c.keys);
  console.press(at.x, at.y, c.button, c.keys);

  EXPECT_TRUE(ringIs(surface(), panel, pressedColors(panel)));
  EXPECT_EQ(console.state().PlayerWindow1, c.swaps ? window2 : window1);
  EXPECT_EQ(console.state().PlayerWindow2, c.swaps ? window1 : window2);
  EXPECT_EQ(form.CuePoint1.tag(),
            c.cueDeck == 1 ? console.studio().player(1).reportedPosition() : 0);
  EXPECT_EQ(form.CuePoint2.tag(),
            c.cueDeck == 2 ? console.studio().player(2).reportedPosition() : 0);
  EXPECT_FALSE(console.console().optionen().visible());
}

using ui::MouseButton;
INSTANTIATE_TEST_SUITE_P(
    Presses, RightPressTest,
    ::testing::Values(
        RightPressCase{"OptionsRight", "Options_Panel", MouseButton::Right, {}, true, 0},
        RightPressCase{"OptionsShiftRight", "Options_Panel", MouseButton::Right, Shift::Shift,
                       false, 0},
        RightPressCase{"OptionsCtrlRight", "Options_Panel", MouseButton::Right, Shift::Ctrl, false,
                       0},
        RightPressCase{"OptionsAltRight", "Options_Panel", MouseButton::Right, Shift::Alt, false,
                       0},
        RightPressCase{"OptionsRightWithLeftHeld", "Options_Panel", MouseButton::Right, Shift::Left,
                       false, 0},
        RightPressCase{"OptionsLeft", "Options_Panel", MouseButton::Left, {}, false, 0},
        RightPressCase{"OptionsMiddle", "Options_Panel", MouseButton::Middle, {}, false, 0},
        RightPressCase{"Cue1Right", "Cue_button1", MouseButton::Right, {}, false, 1},
        RightPressCase{"Cue2Right", "Cue_button2", MouseButton::Right, {}, false, 2},
        RightPressCase{"Cue1CtrlRight", "Cue_button1", MouseButton::Right, Shift::Ctrl, false, 0},
        RightPressCase{"Cue2LeftPress", "Cue_button2", MouseButton::Left, {}, false, 0},
        RightPressCase{"LockRight", "Lock1", MouseButton::Right, {}, false, 0}),
    CaseName());

// ---- The nudge buttons' frames, drawn round the button an arrow picture covers ----

struct NudgeFrameCase {
  const char* name;
  const char* arrow;
  const char* button;
};

class NudgeFrameTest : public FrameTest, public ::testing::WithParamInterface<NudgeFrameCase> {
 protected:
  ui::Control& arrow() { return named(GetParam().arrow); }
  ui::Control& button() { return named(GetParam().button); }
  void pressArrow(MouseButton pressed, ShiftState held = {}) {
    const ui::Point at = TwoDeckConsole::centreOf(arrow());
    console.press(at.x, at.y, pressed, held);
  }
};

TEST_P(NudgeFrameTest, AMoveFramesTheButtonPressedOnlyWithTheLeftButtonAlone) {
  console.moveOver(form.Lock1);
  console.moveOver(arrow());
  EXPECT_TRUE(ringIs(surface(), button(), hoverColors(button())));
  EXPECT_TRUE(ringIs(surface(), form.Lock1, Erased));
  EXPECT_EQ(console.state().HoverControl, &button());
  console.moveOver(arrow(), Shift::Left);
  EXPECT_TRUE(ringIs(surface(), button(), pressedColors(button())));
  console.moveOver(arrow(), Shift::Left | Shift::Right);
  EXPECT_TRUE(ringIs(surface(), button(), hoverColors(button())));
}

// A bend's press draws the pressed frame, which stays after the release.
TEST_P(NudgeFrameTest, ALeftPressDrawsThePressedFrameThatTheReleaseLeaves) {
  console.moveOver(arrow());
  pressArrow(MouseButton::Left);
  EXPECT_TRUE(ringIs(surface(), button(), pressedColors(button())));
  const ui::Point at = TwoDeckConsole::centreOf(arrow());
  console.release(at.x, at.y);
  EXPECT_TRUE(ringIs(surface(), button(), pressedColors(button())));
  EXPECT_EQ(console.state().HoverControl, &button());
}

// A press that only steps, or only sends the rate, takes the hover rule and draws nothing.
TEST_P(NudgeFrameTest, APressWithoutABendLeavesTheFrameAsItStood) {
  console.moveOver(arrow());
  pressArrow(MouseButton::Right);
  EXPECT_TRUE(ringIs(surface(), button(), hoverColors(button())));
  const ui::Point at = TwoDeckConsole::centreOf(arrow());
  console.release(at.x, at.y, MouseButton::Right);
  pressArrow(MouseButton::Left, Shift::Ctrl);
  EXPECT_TRUE(ringIs(surface(), button(), hoverColors(button())));
}

INSTANTIATE_TEST_SUITE_P(
    Arrows, NudgeFrameTest,
    ::testing::Values(NudgeFrameCase{"Bild_hoch_D1", "Bild_hoch_D1", "D1_Faster_button"},
                      NudgeFrameCase{"Bild_runter_D1", "Bild_runter_D1", "D1_slower_button"},
                      NudgeFrameCase{"Bild_hoch_D2", "Bild_hoch_D2", "D2_Faster_button"},
                      NudgeFrameCase{"Bild_runter_D2", "Bild_runter_D2", "D2_slower_button"}),
    CaseName());

// A key step is the right press of the button: the frame standing elsewhere goes, none is
// drawn round the button.
TEST_F(FrameTest, AKeyStepErasesTheStandingFrame) {
  console.moveOver(form.PlayButton1);
  const ui::Bitmap framed = surface();
  console.key(base::vk::Up);
  EXPECT_TRUE(ringIs(surface(), form.PlayButton1, Erased));
  EXPECT_EQ(console.state().HoverControl, &form.D1_Faster_button);
  const ui::Rect button = form.D1_Faster_button.boundsInForm();
  for (int y = button.top - 1; y <= button.bottom(); ++y)
    EXPECT_EQ(surface().pixel(button.left - 1, y), framed.pixel(button.left - 1, y)) << y;
}

}  // namespace
}  // namespace console_test
