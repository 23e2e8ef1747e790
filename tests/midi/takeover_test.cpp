// The fader's place for each hardware value, and the soft takeover as sequences of places.
#include "midi/takeover.h"

#include <gtest/gtest.h>

#include "support/case_name.h"

#include <vector>

namespace {

// Checks the two halves of moving a fader from hardware: PlaceFor turns a value into a pixel of
// the track, and SoftTakeover decides whether the knob may go there. The first is a plain
// calculation tested row by row. The second remembers earlier calls, so it is tested with whole
// sequences. Values outside 0 to 127 are held at the track's ends.
struct PlaceCase {
  int value, at0, at127, place;
};

// The volume and pitch tracks run from 185 (value 0) up to 67, the crossfader from 226 to 348.
const PlaceCase PlaceCases[] = {
    {0, 185, 67, 185},  {127, 185, 67, 67},   {64, 185, 67, 126},   {1, 185, 67, 184},
    {101, 185, 67, 91}, {0, 226, 348, 226},   {127, 226, 348, 348}, {64, 226, 348, 287},
    {-5, 185, 67, 185}, {200, 226, 348, 348},
};

class FaderPlace : public testing::TestWithParam<PlaceCase> {};

TEST_P(FaderPlace, SpreadsTheValuesOverTheTrack) {
  const PlaceCase& c = GetParam();
  EXPECT_EQ(midi::PlaceFor(c.value, c.at0, c.at127), c.place);
}

INSTANTIATE_TEST_SUITE_P(Tracks, FaderPlace, testing::ValuesIn(PlaceCases));

TEST(FaderPlace, ReachesEveryPixelOfTheTrack) {
  // 185 down to 67 is 119 pixels. The 128 values are enough to reach them all, some pixels being
  // reached by two values.
  std::vector<bool> reached(185 - 67 + 1);
  for (int value = 0; value <= 127; ++value) reached[midi::PlaceFor(value, 185, 67) - 67] = true;
  for (std::size_t pixel = 0; pixel < reached.size(); ++pixel)
    EXPECT_TRUE(reached[pixel]) << "Top " << pixel + 67;
}

// Each step: where the knob stands, the place the hardware asks for, whether the knob follows.
struct Step {
  int knob, wanted;
  bool follows;
};
struct TakeoverCase {
  const char* name;
  std::vector<Step> steps;
};

// Passing means that the knob lies between two places asked for in turn: with the knob at 91,
// going from 92 to 85 passes it, while 92 twice does not.
const TakeoverCase TakeoverCases[] = {
    {"HardwareAtTheKnobTakesItAtOnce", {{91, 91, true}, {91, 90, true}, {90, 80, true}}},
    {"HardwareBelowWaitsUntilItPassesTheKnob",
     {{91, 185, false}, {91, 120, false}, {91, 92, false}, {91, 85, true}, {85, 100, true}}},
    {"HardwareAboveWaitsUntilItPassesTheKnob", {{91, 67, false}, {91, 80, false}, {91, 95, true}}},
    {"AFirstValueBesideTheKnobDoesNotTakeIt", {{91, 92, false}, {91, 92, false}}},
    {"AKnobMovedElsewhereIsLetGoUntilPassedAgain",
     {{91, 91, true}, {91, 100, true}, {120, 101, false}, {120, 110, false}, {120, 125, true}}},
    {"AKnobMovedElsewhereToTheHardwaresPlaceIsTakenThere",
     {{91, 91, true}, {91, 100, true}, {110, 110, true}}},
};

class Takeover : public testing::TestWithParam<TakeoverCase> {};

TEST_P(Takeover, FollowsOnlyOnceTheHardwareHasPassedTheKnob) {
  // One object for the whole sequence, because each answer depends on the steps before it.
  midi::SoftTakeover takeover;
  int i = 0;
  for (const Step& step : GetParam().steps)
    EXPECT_EQ(takeover.follows(step.knob, step.wanted), step.follows) << "step " << i++;
}

INSTANTIATE_TEST_SUITE_P(Sequences, Takeover, testing::ValuesIn(TakeoverCases),
                         test_support::CaseName());

}  // namespace
