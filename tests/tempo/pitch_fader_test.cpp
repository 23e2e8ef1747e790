// The pitch faders in the whole console: drags to the ends at every range, every move sent,
// the drag's end, the centring by double click and right press, and the follow at a press.
#include <gtest/gtest.h>

#include "deck/deck_state.h"
#include "support/case_name.h"
#include "tempo/pitch_mapping.h"
#include "tempo_console.h"

namespace tempo_test {
namespace {

using ui::MouseButton;
using ui::Shift;
using ui::ShiftState;

// Far enough to pass either end of the track from the centre.
constexpr int Beyond = 80;

struct EndsCase {
  const char* name;
  std::uint8_t range;
  std::int64_t topRatio;
  const char* topText;
  std::int32_t topPosition;
  std::int64_t bottomRatio;
  const char* bottomText;
};

constexpr EndsCase endsCases[] = {
    {"range3", 3, 73728, "12,50", 125000, 58254, "-11,11"},
    {"range6", 6, 81920, "25,00", 125000, 52429, "-20,00"},
    {"range12", 12, 98304, "50,00", 125000, 43691, "-33,33"},
    {"range24", 24, 131072, "100,00", 125000, 32768, "-50,00"},
    {"range48", 48, 262144, "300,00", 187500, 16384, "-75,00"},
};

class PitchDragEnds : public TempoConsole, public ::testing::WithParamInterface<EndsCase> {};

TEST_P(PitchDragEnds, TheTopEndThenTheBottomEnd) {
  const EndsCase& c = GetParam();
  console.state().PitchRange = c.range;
  dragKnob(deck1(), {-Beyond, -10});
  EXPECT_EQ(deck1().pitchKnob.top(), tempo::TrackTop);
  EXPECT_EQ(deck1().pitchRatio, c.topRatio);
  EXPECT_EQ(deck1().pitchText.caption(), c.topText);
  EXPECT_EQ(deck1().pitchKnob.tag(), c.topPosition);
  // Beyond the end each move sends the end's ratio again.
  EXPECT_EQ(rates(), (std::vector<Rate>{{0, c.topRatio}, {0, c.topRatio}}));

  dragKnob(deck1(), {2 * Beyond, 10});
  EXPECT_EQ(deck1().pitchKnob.top(), tempo::TrackBottom);
  EXPECT_EQ(deck1().pitchRatio, c.bottomRatio);
  EXPECT_EQ(deck1().pitchText.caption(), c.bottomText);
  EXPECT_EQ(rates().back(), (Rate{0, c.bottomRatio}));
  EXPECT_EQ(rates().size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Ranges, PitchDragEnds, ::testing::ValuesIn(endsCases),
                         test_support::CaseName{});

using PitchDrag = TempoConsole;

TEST_F(PitchDrag, DeckTwosKnobSendsOnChannelOne) {
  dragKnob(deck2(), {-30});
  EXPECT_EQ(deck2().pitchKnob.top(), 96);
  EXPECT_EQ(deck2().pitchText.caption(), "12,71");
  EXPECT_EQ(deck2().pitchKnob.tag(), 63560);
  EXPECT_EQ(console.state().PitchRatio2, 73867);
  EXPECT_EQ(console.state().PitchRatio1, tempo::NormalRatio);
  EXPECT_EQ(rates(), (std::vector<Rate>{{1, 73867}}));
}

// A move that leaves the knob where it is sends the same ratio again.
TEST_F(PitchDrag, EveryMoveSendsEvenWhenTheKnobStays) {
  dragKnob(deck1(), {-1, 0, 0, 1});
  EXPECT_EQ(rates(), (std::vector<Rate>{{0, 65814}, {0, 65814}, {0, 65814}, {0, 65536}}));
  EXPECT_EQ(deck1().pitchKnob.top(), tempo::CentreTop);
}

// The press anchors the drag where the knob was grabbed: the knob follows the pointer's
// movement, not its place inside the knob.
TEST_F(PitchDrag, TheKnobKeepsItsGrabPoint) {
  const ui::Rect knob = deck1().pitchKnob.boundsInForm();
  const int x = knob.left + 5;
  console.moveTo(x, knob.top + 3);
  console.press(x, knob.top + 3);
  EXPECT_EQ(console.state().DragAnchorPitch1, 3);
  console.moveTo(x, knob.top + 3 - 10, Shift::Left);
  EXPECT_EQ(deck1().pitchKnob.top(), tempo::CentreTop - 10);
  console.moveTo(x, knob.top + 3 - 30, Shift::Left);
  EXPECT_EQ(deck1().pitchKnob.top(), tempo::CentreTop - 30);
}

struct EndingCase {
  const char* name;
  ShiftState held;
};

const EndingCase endingCases[] = {
    {"no_button", {}},
    {"shift", Shift::Left | Shift::Shift},
    {"ctrl", Shift::Left | Shift::Ctrl},
    {"alt", Shift::Left | Shift::Alt},
    {"right_as_well", Shift::Left | Shift::Right},
    {"middle_as_well", Shift::Left | Shift::Middle},
};

class PitchDragEnd : public TempoConsole, public ::testing::WithParamInterface<EndingCase> {};

// Any other state than the left button alone ends the drag at once: nothing is sent, the knob
// and the rate stay, and the next drag starts from where the pointer is.
TEST_P(PitchDragEnd, AtTheFirstMoveInAnotherState) {
  const ui::Point start = TwoDeckConsole::centreOf(deck1().pitchKnob);
  console.moveTo(start.x, start.y);
  console.press(start.x, start.y);
  console.moveTo(start.x, start.y - 20, Shift::Left);
  const std::size_t sent = rates().size();
  console.moveTo(start.x, start.y - 40, GetParam().held);
  EXPECT_EQ(rates().size(), sent);
  EXPECT_EQ(deck1().pitchKnob.top(), tempo::CentreTop - 20);
  EXPECT_EQ(console.state().DragAnchorPitch1, -1);
  EXPECT_EQ(deck1().pitchRatio, rates().back().value);
}

INSTANTIATE_TEST_SUITE_P(States, PitchDragEnd, ::testing::ValuesIn(endingCases),
                         test_support::CaseName{});

TEST_F(PitchDrag, ARangeChangeAppliesFromTheNextMove) {
  dragKnob(deck1(), {-30});
  console.state().PitchRange = 12;
  EXPECT_EQ(deck1().pitchKnob.top(), 96);
  EXPECT_EQ(deck1().pitchRatio, 73867);
  dragKnob(deck1(), {0});
  EXPECT_EQ(rates().back(), (Rate{0, 82198}));
  EXPECT_EQ(deck1().pitchText.caption(), "25,42");
}

using PitchCentring = TempoConsole;

TEST_F(PitchCentring, ADoubleClickOnDeckOnesTrackCentresDeckOne) {
  dragKnob(deck1(), {-30});
  console.doubleClick(deck1().pitchTrack);
  EXPECT_EQ(deck1().pitchKnob.top(), tempo::CentreTop);
  EXPECT_EQ(deck1().pitchRatio, tempo::NormalRatio);
  EXPECT_EQ(deck1().pitchText.caption(), "0,00");
  EXPECT_EQ(deck1().pitchKnob.tag(), 0);
  EXPECT_EQ(rates().back(), (Rate{0, 65536}));
}

TEST_F(PitchCentring, ADoubleClickOnDeckTwosTrackDoesNothing) {
  dragKnob(deck2(), {-30});
  const std::size_t sent = rates().size();
  console.doubleClick(deck2().pitchTrack);
  EXPECT_EQ(deck2().pitchKnob.top(), 96);
  EXPECT_EQ(deck2().pitchText.caption(), "12,71");
  EXPECT_EQ(rates().size(), sent);
}

TEST_F(PitchCentring, ARightPressCentresTheKnobsDeck) {
  dragKnob(deck1(), {-30});
  dragKnob(deck2(), {30});
  console.rightPress(deck2().pitchKnob);
  EXPECT_EQ(deck2().pitchKnob.top(), tempo::CentreTop);
  EXPECT_EQ(deck2().pitchRatio, tempo::NormalRatio);
  EXPECT_EQ(deck2().pitchText.caption(), "0,00");
  EXPECT_EQ(deck2().pitchKnob.tag(), 0);
  EXPECT_EQ(rates().back(), (Rate{1, 65536}));
  EXPECT_EQ(deck1().pitchKnob.top(), 96);
}

// The centred text is fixed, whatever the locale's separator: the form's own start text.
TEST(PitchCentringWithPoint, ShowsTheFixedText) {
  ConsoleSetup setup;
  setup.decimalSeparator = '.';
  TwoDeckConsole console(setup);
  const deck::Deck& deck1 = console.form().decks().deck1;
  console.rightPress(deck1.pitchKnob);
  EXPECT_EQ(deck1.pitchText.caption(), "0,00");
}

// Deck 1 locked at 120, deck 2 dragged to the top end; then deck 2 is centred.
class PitchPressFollow : public TempoConsole {
 protected:
  PitchPressFollow() {
    typeBpm(deck1(), "120");
    lock(deck1());
    dragKnob(deck2(), {-Beyond});
  }
};

TEST_F(PitchPressFollow, AfterARightPressTheFollowHasTheNewRatio) {
  EXPECT_EQ(deck2().bpm.caption(), "96,000");
  console.rightPress(deck2().pitchKnob);
  EXPECT_EQ(deck2().bpm.caption(), "120,000");
}

// A left press runs the follow too, with the ratio as it stands.
TEST_F(PitchPressFollow, ALeftPressRunsTheFollow) {
  deck2().bpm.setCaption("1,000");
  const ui::Point at = TwoDeckConsole::centreOf(deck2().pitchKnob);
  console.moveTo(at.x, at.y);
  console.press(at.x, at.y);
  EXPECT_EQ(deck2().bpm.caption(), "96,000");
}

// The double click centres after the follow of its presses, which ran with the ratio as it
// was: deck 2 keeps the 96 BPM that the top end gave it, and no follow runs after the centring.
TEST_F(PitchPressFollow, ADoubleClickOnTheKnobFollowsThenCentres) {
  console.doubleClick(deck2().pitchKnob);
  EXPECT_EQ(deck2().pitchKnob.top(), tempo::CentreTop);
  EXPECT_EQ(deck2().pitchRatio, tempo::NormalRatio);
  EXPECT_EQ(deck2().pitchKnob.tag(), 0);
  EXPECT_EQ(deck2().pitchText.caption(), "0,00");
  EXPECT_EQ(rates().back(), (Rate{1, 65536}));
  EXPECT_EQ(deck2().bpm.caption(), "96,000");
}

// The locked deck's BPM that is no number: the drag's ratio is sent and kept, then the follow
// ends the move with the error report.
TEST_F(PitchPressFollow, AFollowThatCannotReadTheLockedBpmComesAfterTheRate) {
  deck1().bpm.setCaption("fast");
  const std::size_t reports = errorReports();
  dragKnob(deck2(), {Beyond, Beyond});
  EXPECT_EQ(rates().back(), (Rate{1, 52429}));
  EXPECT_EQ(deck2().pitchRatio, 52429);
  EXPECT_EQ(deck2().pitchText.caption(), "-20,00");
  EXPECT_GT(errorReports(), reports);
  EXPECT_EQ(lastReport(), "'fast' is not a valid number");
}

}  // namespace
}  // namespace tempo_test
