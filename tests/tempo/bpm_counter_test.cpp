// The BPM counters in the whole console: taps on the time of day, the editor and its rules,
// the lock buttons and the follow.
#include <gtest/gtest.h>

#include <vector>

#include "deck/deck_state.h"
#include "deck/palette.h"
#include "support/case_name.h"
#include "tempo/tap_tempo.h"
#include "tempo/tempo.h"
#include "tempo_console.h"
#include "ui/application.h"

namespace tempo_test {
namespace {

using ui::MouseButton;

// The fixture's time of day is 10:00:00.100 after its first tick.
constexpr int StartMs = 100;

// Each tap is a plain click: the fixture's host marks no press as the second of a double click.
class Taps : public TempoConsole {
 protected:
  // Runs the clock on to `ms` after 10:00:00.000, then taps deck 1's counter.
  void tapAt(int ms) {
    console.tick(ms - static_cast<int>(console.clock().nowMs()));
    console.click(deck1().bpm);
  }
};

TEST_F(Taps, EveryHalfSecondShows120FromTheSecondTap) {
  tapAt(1000);
  EXPECT_EQ(deck1().bpm.caption(), "100,000");
  EXPECT_EQ(deck1().bpm.tag(), 1000);
  tapAt(1500);
  EXPECT_EQ(deck1().bpm.caption(), "120");
  tapAt(2000);
  EXPECT_EQ(deck1().bpm.caption(), "120");
  EXPECT_EQ(deck1().bpm.tag(), 2000 + 500 * 65536);
}

TEST_F(Taps, A500Then520MsGapShows119) {
  tapAt(1000);
  tapAt(1500);
  tapAt(2020);  // smoothed to 510 ms, 117.647 BPM
  EXPECT_EQ(deck1().bpm.caption(), "119");
  EXPECT_EQ(console.state().TapBpmMin, 118);
  EXPECT_EQ(console.state().TapBpmMax, 120);
}

TEST_F(Taps, APauseOfASecondEndsTheRunAndTheNextTapStartsOne) {
  tapAt(1000);
  tapAt(1500);
  tapAt(2500);
  EXPECT_EQ(deck1().bpm.tag(), tempo::NoTapRun);
  EXPECT_EQ(deck1().bpm.caption(), "120");
  tapAt(3000);
  EXPECT_EQ(deck1().bpm.caption(), "120");
  tapAt(3750);
  EXPECT_EQ(deck1().bpm.caption(), "80");
}

// 10:00:59.800 and 10:01:00.300: within the minute the gap is 59500 ms.
TEST_F(Taps, AcrossTheMinuteTheRunEnds) {
  tapAt(59800);
  tapAt(60300);
  EXPECT_EQ(deck1().bpm.tag(), tempo::NoTapRun);
  EXPECT_EQ(deck1().bpm.caption(), "100,000");
}

// 60.5 s apart reads as 500 ms: the minute plays no part.
TEST_F(Taps, AMinuteAndAHalfSecondApartCountAs500Ms) {
  tapAt(10000);
  tapAt(70500);
  EXPECT_EQ(deck1().bpm.caption(), "120");
}

TEST_F(Taps, EachCounterKeepsItsOwnRun) {
  tapAt(1000);
  console.click(deck2().bpm);
  EXPECT_EQ(deck2().bpm.tag(), 1000);
  tapAt(1500);
  EXPECT_EQ(deck1().bpm.caption(), "120");
  EXPECT_EQ(deck2().bpm.caption(), "100,000");
}

TEST_F(Taps, ALeftClickOnALockLampDoesNothing) {
  for (const deck::Deck* deck : {&deck1(), &deck2()}) {
    console.click(deck->lock);
    EXPECT_EQ(deck->bpm.tag(), tempo::NoTapRun);
    EXPECT_EQ(deck->bpm.caption(), "100,000");
    EXPECT_EQ(deck->lock.tag(), 0);
  }
  EXPECT_FALSE(form.BPM_Edit.visible());
}

// Taps as a finger gives them and a host marks them: each press held `holdMs` before its
// release, a press within the double-click time of the one before the second press of a double
// click (whose release is no click), the press after it starting anew. Every tap counts at its
// press, so the hold changes nothing.
struct HeldTapCase {
  const char* name;
  std::vector<int> gapsMs;  // from press to press
  int holdMs;
  const char* shown;
};

const HeldTapCase heldTapCases[] = {
    {"every400msHeld0", {400, 400, 400, 400}, 0, "150"},
    {"every400msHeld40", {400, 400, 400, 400}, 40, "150"},
    {"every400msHeld80", {400, 400, 400, 400}, 80, "150"},
    {"every400msHeld120", {400, 400, 400, 400}, 120, "150"},
    {"every480msHeld0", {480, 480, 480, 480}, 0, "125"},
    {"every480msHeld40", {480, 480, 480, 480}, 40, "125"},
    {"every480msHeld80", {480, 480, 480, 480}, 80, "125"},
    {"every480msHeld120", {480, 480, 480, 480}, 120, "125"},
    {"every500msHeld0", {500, 500, 500, 500}, 0, "120"},
    {"every500msHeld40", {500, 500, 500, 500}, 40, "120"},
    {"every500msHeld80", {500, 500, 500, 500}, 80, "120"},
    {"every500msHeld120", {500, 500, 500, 500}, 120, "120"},
    {"gaps500Then520msHeld0", {500, 520}, 0, "119"},
    {"gaps500Then520msHeld80", {500, 520}, 80, "119"},
};

class HeldTaps : public TempoConsole, public ::testing::WithParamInterface<HeldTapCase> {};

TEST_P(HeldTaps, CountAtThePress) {
  constexpr int DoubleClickMs = 500;
  const HeldTapCase& c = GetParam();
  const ui::Point at = TwoDeckConsole::centreOf(deck1().bpm);
  console.moveTo(at.x, at.y);
  console.tick(1000 - static_cast<int>(console.clock().nowMs()));
  bool secondPress = false;
  for (std::size_t tap = 0; tap <= c.gapsMs.size(); ++tap) {
    console.press(at.x, at.y, MouseButton::Left,
                  secondPress ? ui::Shift::Double : ui::ShiftState{});
    console.tick(c.holdMs);
    console.release(at.x, at.y);
    if (tap == c.gapsMs.size()) break;
    const int gap = c.gapsMs[tap];
    console.tick(gap - c.holdMs);
    secondPress = !secondPress && gap <= DoubleClickMs;
  }
  EXPECT_EQ(deck1().bpm.caption(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Holds, HeldTaps, ::testing::ValuesIn(heldTapCases),
                         test_support::CaseName{});

// A press handled late, after a handler or a repaint that kept the console busy, counts at the
// time the system gave it: presses at 1000, 1500 and 2000 ms, the second handled 40 ms late.
TEST_F(Taps, CountAtThePressesOwnTime) {
  ui::Application& app = console.application();
  const ui::Point at = TwoDeckConsole::centreOf(deck1().bpm);
  const struct {
    int pressMs;
    int handledMs;
  } presses[] = {{1000, 1000}, {1500, 1540}, {2000, 2000}};
  for (const auto& p : presses) {
    console.tick(p.handledMs - static_cast<int>(console.clock().nowMs()));
    app.mouseDown(form, MouseButton::Left, ui::Shift::Left, at, p.pressMs);
    app.mouseUp(form, MouseButton::Left, {}, at);
  }
  EXPECT_EQ(deck1().bpm.caption(), "120");
  EXPECT_EQ(deck1().bpm.tag(), 2000 + 500 * 65536);
}

// A press on the counter taps whatever follows it: its release elsewhere, or none yet.
TEST_F(Taps, APressIsATapWhereverItsReleaseGoes) {
  tapAt(1000);
  console.tick(500);
  const ui::Point counter = TwoDeckConsole::centreOf(deck1().bpm);
  console.press(counter.x, counter.y);
  EXPECT_EQ(deck1().bpm.caption(), "120");
  const ui::Point away = TwoDeckConsole::centreOf(form.Save1);
  console.moveTo(away.x, away.y, ui::Shift::Left);
  console.release(away.x, away.y);
  EXPECT_EQ(deck1().bpm.caption(), "120");
}

using BpmEditor = TempoConsole;

TEST_F(BpmEditor, ARightPressOpensItOverTheDecksBpmWithoutTheFocus) {
  console.rightPress(deck2().bpm);
  EXPECT_TRUE(form.BPM_Edit.visible());
  EXPECT_EQ(form.BPM_Edit.left(), 384);
  EXPECT_EQ(form.BPM_Edit.top(), 22);
  EXPECT_EQ(form.BPM_Edit.caption(), "100,000");
  EXPECT_NE(form.focused(), &form.BPM_Edit);
  // Until it is left it stays open, and the keyboard control stays off.
  console.tick(5000);
  EXPECT_TRUE(form.tempo().counter().editing());
}

TEST_F(BpmEditor, ASecondRightPressMovesItAndReplacesTheText) {
  deck1().bpm.setCaption("128,000");
  console.rightPress(deck2().bpm);
  console.rightPress(deck1().bpm);
  EXPECT_EQ(form.BPM_Edit.left(), 120);
  EXPECT_EQ(form.BPM_Edit.caption(), "128,000");
}

// Deck 2's lamp opens deck 1's editor, as deck 1's lamp does.
TEST_F(BpmEditor, EitherLampOpensDeckOnesEditor) {
  deck1().bpm.setCaption("128,000");
  for (const deck::Deck* deck : {&deck1(), &deck2()}) {
    console.rightPress(deck->lock);
    EXPECT_EQ(form.BPM_Edit.left(), 120);
    EXPECT_EQ(form.BPM_Edit.caption(), "128,000");
  }
}

TEST_F(BpmEditor, OnlyTheRightButtonOpensIt) {
  const ui::Point at = TwoDeckConsole::centreOf(deck1().bpm);
  console.press(at.x, at.y, MouseButton::Middle);
  console.release(at.x, at.y, MouseButton::Middle);
  EXPECT_FALSE(form.BPM_Edit.visible());
  console.rightPress(deck1().bpm, ui::Shift::Ctrl);
  EXPECT_TRUE(form.BPM_Edit.visible());
}

struct TypedCase {
  const char* name;
  const char* typed;
  const char* shown;
};

constexpr TypedCase typedCases[] = {
    {"below_40", "35", "40,000"},
    {"above_999", "1000", "999,000"},
    {"thousandths", "123,4567", "123,457"},
};

class BpmTyped : public TempoConsole, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(BpmTyped, EnterAppliesItToTheDeck) {
  typeBpm(deck2(), GetParam().typed);
  EXPECT_EQ(deck2().bpm.caption(), GetParam().shown);
  EXPECT_EQ(deck1().bpm.caption(), "100,000");
  EXPECT_FALSE(form.BPM_Edit.visible());
  EXPECT_EQ(form.focused(), nullptr);
  EXPECT_FALSE(form.tempo().counter().editing());
  EXPECT_EQ(errorReports(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Values, BpmTyped, ::testing::ValuesIn(typedCases),
                         test_support::CaseName{});

// A typed character reaches the field as usual: Enter consumes nothing.
TEST_F(BpmEditor, KeysStillReachTheField) {
  console.rightPress(deck1().bpm);
  console.click(form.BPM_Edit);
  console.type(1);
  console.type('9');
  console.type('0');
  EXPECT_EQ(form.BPM_Edit.caption(), "90");
  EXPECT_EQ(deck1().bpm.caption(), "100,000");
}

TEST_F(BpmEditor, ATextThatIsNoNumberReportsAndKeepsTheOldBpm) {
  typeBpm(deck1(), "12x");
  EXPECT_EQ(lastReport(), "'12x' is not a valid number");
  EXPECT_EQ(deck1().bpm.caption(), "100,000");
  EXPECT_FALSE(form.BPM_Edit.visible());
}

TEST_F(BpmEditor, AThousandfoldBeyond32BitsReportsAndKeepsTheOldBpm) {
  typeBpm(deck1(), "2147484");
  EXPECT_EQ(lastReport(), "Invalid floating point operation");
  EXPECT_EQ(deck1().bpm.caption(), "100,000");
  EXPECT_FALSE(form.BPM_Edit.visible());
}

TEST(BpmEditorWithPoint, ReadsAndWritesThePoint) {
  ConsoleSetup setup;
  setup.decimalSeparator = '.';
  TwoDeckConsole console(setup);
  const deck::Deck& deck1 = console.form().decks().deck1;
  console.rightPress(deck1.bpm);
  EXPECT_EQ(console.form().BPM_Edit.caption(), "100.000");
  console.click(console.form().BPM_Edit);
  console.type(1);
  for (const char c : std::string("128.5")) console.type(c);
  console.type(13);
  EXPECT_EQ(deck1.bpm.caption(), "128.500");
}

using BpmLockButtons = TempoConsole;

// The clicks are a second apart: a second press within the double-click time is no click.
TEST_F(BpmLockButtons, ToggleTheirDecksLamp) {
  lock(deck2());
  EXPECT_EQ(deck2().lock.tag(), 1);
  EXPECT_EQ(deck2().lock.font().color, palette::Lit);
  EXPECT_EQ(deck1().lock.tag(), 0);
  console.tick(1000);
  lock(deck2());
  EXPECT_EQ(deck2().lock.tag(), 0);
  EXPECT_EQ(deck2().lock.font().color, palette::Unlit);
  lock(deck1());
  EXPECT_EQ(deck1().lock.tag(), 1);
  EXPECT_EQ(deck1().lock.font().color, palette::Lit);
}

// Deck 1 at 120 BPM and normal speed, deck 2 at 1.25 x 65536 = 81920.
class BpmFollow : public TempoConsole {
 protected:
  BpmFollow() {
    typeBpm(deck1(), "120");
    dragKnob(deck2(), {-80});
  }
};

TEST_F(BpmFollow, ALockClickDoesNotRunIt) {
  ASSERT_EQ(console.state().PitchRatio2, 81920);
  lock(deck1());
  EXPECT_EQ(deck2().bpm.caption(), "100,000");
}

TEST_F(BpmFollow, DeckOneLockedGivesDeckTwo96AtTheNextFaderMove) {
  lock(deck1());
  dragKnob(deck1(), {0});
  EXPECT_EQ(deck2().bpm.caption(), "96,000");
  EXPECT_EQ(deck1().bpm.caption(), "120,000");
}

TEST_F(BpmFollow, DeckOneLockedGivesDeckTwo96AtATypedBpm) {
  lock(deck1());
  typeBpm(deck1(), "120");
  EXPECT_EQ(deck2().bpm.caption(), "96,000");
}

// A BPM typed into the following deck is overwritten by the follow at once.
TEST_F(BpmFollow, TheFollowingDecksTypedBpmGivesWayToTheLockedOne) {
  lock(deck1());
  typeBpm(deck2(), "140");
  EXPECT_EQ(deck2().bpm.caption(), "96,000");
}

TEST_F(BpmFollow, DeckTwoLockedRewritesDeckOne) {
  typeBpm(deck2(), "96");
  lock(deck2());
  dragKnob(deck2(), {0});
  EXPECT_EQ(deck1().bpm.caption(), "120,000");
  console.rightPress(deck2().pitchKnob);
  EXPECT_EQ(deck1().bpm.caption(), "96,000");
}

TEST_F(BpmFollow, BothOrNeitherLockedChangeNothing) {
  dragKnob(deck1(), {0});
  typeBpm(deck1(), "120");
  EXPECT_EQ(deck2().bpm.caption(), "100,000");
  lock(deck1());
  lock(deck2());
  dragKnob(deck1(), {-10});
  dragKnob(deck2(), {10});
  typeBpm(deck2(), "130");
  EXPECT_EQ(deck1().bpm.caption(), "120,000");
  EXPECT_EQ(deck2().bpm.caption(), "130,000");
}

}  // namespace
}  // namespace tempo_test
