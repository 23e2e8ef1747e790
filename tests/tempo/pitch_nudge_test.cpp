// The pitch nudges in the whole console: bends and steps by each of the eight controls, the
// shift states that bend, step or only send the rate, the limits of the steps, a position read
// at a new range, the options dialog's increment, and no ratio of zero or below.
#include <gtest/gtest.h>

#include <string>

#include "base/virtual_keys.h"
#include "deck/deck_state.h"
#include "settings/options_dialog.h"
#include "support/case_name.h"
#include "tempo/pitch_mapping.h"
#include "tempo_console.h"

namespace tempo_test {
namespace {

namespace vk = base::vk;
using ui::MouseButton;
using ui::Shift;
using ui::ShiftState;

// At the start: PitchRange 6, SpeedFactor 1.05, increment 5, so a step is 250 positions.
constexpr std::int64_t Bent = 68813;      // Round(65536 x 1.05)
constexpr std::int64_t Unbent = 62415;    // Round(65536 / 1.05)
constexpr std::int64_t StepUp = 65569;    // position 250, 0,05 per cent
constexpr std::int64_t StepDown = 65503;  // position -250, -0,05 per cent

struct NudgeCase {
  const char* name;
  const char* control;   // pressed with the mouse; a button is reached with its arrow hidden
  const char* covering;  // the arrow over a button, hidden for the press; "" for an arrow
  int channel;
  bool faster;
};

const NudgeCase nudgeCases[] = {
    {"Bild_hoch_D1", "Bild_hoch_D1", "", 0, true},
    {"Bild_runter_D1", "Bild_runter_D1", "", 0, false},
    {"Bild_hoch_D2", "Bild_hoch_D2", "", 1, true},
    {"Bild_runter_D2", "Bild_runter_D2", "", 1, false},
    {"D1_Faster_button", "D1_Faster_button", "Bild_hoch_D1", 0, true},
    {"D1_slower_button", "D1_slower_button", "Bild_runter_D1", 0, false},
    {"D2_Faster_button", "D2_Faster_button", "Bild_hoch_D2", 1, true},
    {"D2_slower_button", "D2_slower_button", "Bild_runter_D2", 1, false},
};

class EachNudge : public TempoConsole, public ::testing::WithParamInterface<NudgeCase> {
 protected:
  EachNudge() {
    if (*GetParam().covering != '\0') form.find(GetParam().covering)->setVisible(false);
    EXPECT_EQ(&form.controlAt(TwoDeckConsole::centreOf(control())), &control())
        << "the mouse does not reach " << GetParam().control;
  }
  ui::Control& control() { return *form.find(GetParam().control); }
  const deck::Deck& deck() { return GetParam().channel == 0 ? deck1() : deck2(); }
};

// The bend plays while the left button is held; PitchRatio, the knob and the text stay.
TEST_P(EachNudge, ALeftHoldBendsTheRateAndTheReleaseTakesItBack) {
  const NudgeCase& c = GetParam();
  pressOn(control(), MouseButton::Left);
  EXPECT_EQ(rates(), (std::vector<Rate>{{c.channel, c.faster ? Bent : Unbent}}));
  EXPECT_EQ(deck().pitchRatio, tempo::NormalRatio);
  EXPECT_EQ(deck().pitchKnob.tag(), 0);
  EXPECT_EQ(deck().pitchText.caption(), "0,00");
  releaseOn(control(), MouseButton::Left);
  EXPECT_EQ(rates().back(), (Rate{c.channel, tempo::NormalRatio}));
  EXPECT_EQ(rates().size(), 2u);
}

// The press sends the rate as it was and steps; the stepped rate plays from the release.
TEST_P(EachNudge, ARightPressStepsAndItsReleaseSendsTheNewRate) {
  const NudgeCase& c = GetParam();
  const std::int64_t stepped = c.faster ? StepUp : StepDown;
  pressOn(control(), MouseButton::Right);
  EXPECT_EQ(rates(), (std::vector<Rate>{{c.channel, tempo::NormalRatio}}));
  EXPECT_EQ(deck().pitchRatio, stepped);
  EXPECT_EQ(deck().pitchKnob.tag(), c.faster ? 250 : -250);
  EXPECT_EQ(deck().pitchText.caption(), c.faster ? "0,05" : "-0,05");
  EXPECT_EQ(deck().pitchKnob.top(), tempo::CentreTop);  // a pixel is worth 0,42 per cent
  releaseOn(control(), MouseButton::Right);
  EXPECT_EQ(rates(), (std::vector<Rate>{{c.channel, tempo::NormalRatio}, {c.channel, stepped}}));
  // The other deck is left alone.
  const deck::Deck& other = c.channel == 0 ? deck2() : deck1();
  EXPECT_EQ(other.pitchRatio, tempo::NormalRatio);
  EXPECT_EQ(other.pitchKnob.tag(), 0);
}

TEST_P(EachNudge, AMoveSendsNothing) {
  const ui::Point at = TwoDeckConsole::centreOf(control());
  console.moveTo(at.x, at.y);
  console.moveTo(at.x, at.y + 1, Shift::Left);
  console.moveTo(at.x, at.y + 2, Shift::Right);
  EXPECT_TRUE(rates().empty());
}

INSTANTIATE_TEST_SUITE_P(Controls, EachNudge, ::testing::ValuesIn(nudgeCases),
                         test_support::CaseName{});

struct IgnoredCase {
  const char* name;
  MouseButton button;
  ShiftState keys;  // held beside the pressed button
};

const IgnoredCase ignoredCases[] = {
    {"left_with_shift", MouseButton::Left, Shift::Shift},
    {"left_with_ctrl", MouseButton::Left, Shift::Ctrl},
    {"left_with_alt", MouseButton::Left, Shift::Alt},
    {"right_with_shift", MouseButton::Right, Shift::Shift},
    {"right_with_ctrl", MouseButton::Right, Shift::Ctrl},
    {"middle", MouseButton::Middle, {}},
    {"left_with_middle", MouseButton::Left, Shift::Middle},
    {"right_with_middle", MouseButton::Right, Shift::Middle},
    {"left_double_click", MouseButton::Left, Shift::Double},
    {"right_double_click", MouseButton::Right, Shift::Double},
};

class IgnoredState : public TempoConsole, public ::testing::WithParamInterface<IgnoredCase> {};

// A key, the middle button or a double click: the press and the release send the deck's rate
// as it is, and nothing changes.
TEST_P(IgnoredState, SendsTheRateAndNothingElse) {
  const IgnoredCase& c = GetParam();
  pressOn(form.Bild_hoch_D1, c.button, c.keys);
  releaseOn(form.Bild_hoch_D1, c.button, c.keys.without(Shift::Double));
  EXPECT_EQ(rates(), (std::vector<Rate>{{0, tempo::NormalRatio}, {0, tempo::NormalRatio}}));
  EXPECT_EQ(deck1().pitchRatio, tempo::NormalRatio);
  EXPECT_EQ(deck1().pitchKnob.tag(), 0);
  EXPECT_EQ(deck1().pitchText.caption(), "0,00");
}

INSTANTIATE_TEST_SUITE_P(States, IgnoredState, ::testing::ValuesIn(ignoredCases),
                         test_support::CaseName{});

using BothButtons = TempoConsole;

// Right down (step), left down too (bend and step), left up with right still down (the unbent
// rate and a step), right up (the rate). Each step adds 250 positions.
TEST_F(BothButtons, TheLeftButtonBendsAndStepsWhileTheRightIsHeld) {
  const ui::Control& arrow = form.Bild_hoch_D1;
  pressOn(arrow, MouseButton::Right);
  pressOn(arrow, MouseButton::Left, Shift::Right);
  EXPECT_EQ(deck1().pitchKnob.tag(), 500);
  releaseOn(arrow, MouseButton::Left, Shift::Right);
  EXPECT_EQ(deck1().pitchKnob.tag(), 750);
  releaseOn(arrow, MouseButton::Right);
  EXPECT_EQ(deck1().pitchKnob.tag(), 750);
  // 68847 = Round(65569 x 1.05); 65602 and 65634 the ratios at 0,10 and 0,15 per cent.
  EXPECT_EQ(rates(), (std::vector<Rate>{{0, 65536}, {0, 68847}, {0, 65602}, {0, 65634}}));
  EXPECT_EQ(deck1().pitchText.caption(), "0,15");
}

// Left down (bend), right down too (bend and step), right up with left still down (the bend
// of the stepped rate), left up (the stepped rate).
TEST_F(BothButtons, TheRightButtonStepsWhileTheLeftBends) {
  const ui::Control& arrow = form.Bild_runter_D2;
  pressOn(arrow, MouseButton::Left);
  pressOn(arrow, MouseButton::Right, Shift::Left);
  releaseOn(arrow, MouseButton::Right, Shift::Left);
  releaseOn(arrow, MouseButton::Left);
  // 62384 = Round(65503 / 1.05).
  EXPECT_EQ(rates(), (std::vector<Rate>{{1, Unbent}, {1, Unbent}, {1, 62384}, {1, StepDown}}));
  EXPECT_EQ(deck2().pitchKnob.tag(), -250);
}

TEST_F(BothButtons, TheBendFollowsTheFactorOfTheOptions) {
  console.state().SpeedFactor = 2.0;
  pressOn(form.Bild_hoch_D1, MouseButton::Left);
  releaseOn(form.Bild_hoch_D1, MouseButton::Left);
  pressOn(form.Bild_runter_D1, MouseButton::Left);
  releaseOn(form.Bild_runter_D1, MouseButton::Left);
  EXPECT_EQ(rates(), (std::vector<Rate>{{0, 131072}, {0, 65536}, {0, 32768}, {0, 65536}}));
}

using PitchStep = TempoConsole;

// From the top end (125000) one step down reaches 124750; from there a step up would pass
// 124999 and is not made, yet the text, the ratio and the follow come from the position kept.
TEST_F(PitchStep, UpFromWithin250OfTheLimitChangesNothingButRefreshes) {
  dragKnob(deck1(), {-80});
  rightClick(form.Bild_runter_D1);
  ASSERT_EQ(deck1().pitchKnob.tag(), 124750);
  lock(deck2());
  forgetRates();
  rightClick(form.Bild_hoch_D1);
  EXPECT_EQ(deck1().pitchKnob.tag(), 124750);
  EXPECT_EQ(deck1().pitchText.caption(), "24,95");
  EXPECT_EQ(deck1().pitchRatio, 81887);
  EXPECT_EQ(deck1().pitchKnob.top(), tempo::TrackTop);
  EXPECT_EQ(rates(), (std::vector<Rate>{{0, 81887}, {0, 81887}}));
  // The follow: 100 x 65536 / 81887.
  EXPECT_EQ(deck1().bpm.caption(), "80,032");
}

// Below the fader's bottom end at range 6: the last step reaches -124998, which shows -25,00
// and plays 0.75 x 65536 with the knob held at the bottom; the next is not made.
TEST_F(PitchStep, DownBelowTheFadersBottomEndToTheLimit) {
  dragKnob(deck1(), {80});
  std::int32_t position = deck1().pitchKnob.tag();
  for (;;) {
    console.key(vk::Down);
    if (deck1().pitchKnob.tag() == position) break;
    position = deck1().pitchKnob.tag();
  }
  EXPECT_EQ(position, -124998);
  EXPECT_EQ(deck1().pitchText.caption(), "-25,00");
  EXPECT_EQ(deck1().pitchRatio, 49152);
  EXPECT_EQ(deck1().pitchKnob.top(), tempo::TrackBottom);
}

// The position the drag stored for +12,71 at range 6 reads +25,42 at range 12; the step adds
// 125 positions there.
TEST_F(PitchStep, APositionKeepsItsNumberAcrossARangeChange) {
  dragKnob(deck1(), {-30});
  ASSERT_EQ(deck1().pitchKnob.tag(), 63560);
  console.state().PitchRange = 12;
  forgetRates();
  console.key(vk::Up);
  EXPECT_EQ(deck1().pitchKnob.tag(), 63685);
  EXPECT_EQ(deck1().pitchText.caption(), "25,47");
  EXPECT_EQ(rates(), (std::vector<Rate>{{0, 73867}, {0, 82231}}));
  EXPECT_EQ(deck1().pitchKnob.top(), 96);
}

// The increment moved by the dialog's arrow counts at once, even when Cancel closes it.
TEST_F(PitchStep, TheIncrementOfTheOptionsCountsFromItsArrowEvenAfterCancel) {
  settings::TOptionen& dialog = console.console().optionen();
  console.click(form.Options_Panel);
  const ui::Rect arrows = dialog.UpDown_Increment.boundsInForm();
  console.press(dialog, arrows.left + arrows.width / 2, arrows.top + arrows.height / 4);
  console.release(dialog, arrows.left + arrows.width / 2, arrows.top + arrows.height / 4);
  console.click(dialog.Exit_Button);
  ASSERT_FALSE(dialog.visible());
  console.key(vk::Up);
  EXPECT_EQ(deck1().pitchKnob.tag(), 300);  // Round(6 x 300 / 6)
  EXPECT_EQ(deck1().pitchText.caption(), "0,06");
}

struct FloorCase {
  const char* name;
  std::uint8_t range;
  std::int32_t lowest;  // where the steps stop
  std::int64_t ratio;   // and the rate that plays there
};

// Range 24: the limit comes first, at a ratio of 2. Range 48: -62500 would be -100 per cent,
// so the steps stop at the last position with a ratio above zero.
const FloorCase floorCases[] = {
    {"range24", 24, -124996, 2},
    {"range48", 48, -62499, 1},
};

class StepFloor : public TempoConsole, public ::testing::WithParamInterface<FloorCase> {};

TEST_P(StepFloor, StepsDownFromTheBottomEndNeverSendARatioOfZeroOrBelow) {
  const FloorCase& c = GetParam();
  console.state().PitchRange = c.range;
  dragKnob(deck1(), {80});
  std::int32_t position = deck1().pitchKnob.tag();
  for (;;) {
    console.key(vk::Down);
    if (deck1().pitchKnob.tag() == position) break;
    position = deck1().pitchKnob.tag();
  }
  EXPECT_EQ(position, c.lowest);
  EXPECT_EQ(deck1().pitchRatio, c.ratio);
  EXPECT_EQ(deck1().pitchKnob.top(), tempo::TrackBottom);
  for (const Rate& rate : rates()) ASSERT_GT(rate.value, 0);
  EXPECT_EQ(rates().back(), (Rate{0, c.ratio}));
  EXPECT_EQ(errorReports(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Ranges, StepFloor, ::testing::ValuesIn(floorCases),
                         test_support::CaseName{});

// The bottom end at range 12 is -83332, which stands for -133 per cent at range 48: as at the
// span's limits no step is made from there, and no report interrupts the mix. The keys send
// nothing, a right press nothing but its release's rate; the fader brings the deck back.
TEST_F(PitchStep, FromAPositionWithoutARateAtTheNewRangeIsRefusedQuietly) {
  console.state().PitchRange = 12;
  dragKnob(deck1(), {80});
  console.state().PitchRange = 48;
  forgetRates();
  console.key(vk::Up);
  console.key(vk::Down);
  EXPECT_EQ(rates(), std::vector<Rate>{});
  rightClick(form.Bild_runter_D1);
  rightClick(form.Bild_hoch_D1);
  EXPECT_EQ(deck1().pitchKnob.tag(), -83332);
  EXPECT_EQ(deck1().pitchRatio, 43691);
  EXPECT_EQ(deck1().pitchText.caption(), "-33,33");
  EXPECT_EQ(rates(), (std::vector<Rate>{{0, 43691}, {0, 43691}}));
  EXPECT_EQ(errorReports(), 0u);

  dragKnob(deck1(), {-10});
  const std::int32_t dragged = deck1().pitchKnob.tag();
  forgetRates();
  console.key(vk::Up);
  EXPECT_EQ(deck1().pitchKnob.tag(), dragged + 31);  // the step at range 48 and increment 5
  EXPECT_EQ(rates().back(), (Rate{0, deck1().pitchRatio}));
  EXPECT_EQ(errorReports(), 0u);
}

}  // namespace
}  // namespace tempo_test
