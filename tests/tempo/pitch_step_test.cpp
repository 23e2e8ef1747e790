// The pitch nudges' arithmetic: the shared table of step sizes, steps and bends.
#include "tempo/pitch_step.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/case_name.h"
#include "tempo_cases.h"

namespace tempo {
namespace {

using test_support::CaseName;

NudgeDirection directionOf(bool faster) {
  return faster ? NudgeDirection::Faster : NudgeDirection::Slower;
}

// The expected sizes are increment x 300 / range, so the increment counts hundredths of a per
// cent: 5 at range 6 gives 250, and 250 x 6 / 30000 is 0.05 per cent. At range 24 increment 1
// gives 12.5, which goes to 12.
TEST(StepSize, FollowsTheTableAtEveryRangeAndIncrementBothWays) {
  for (const tempo_cases::StepSizeRow& row : tempo_cases::stepSizeRows) {
    for (int increment = 1; increment <= 10; ++increment) {
      const std::int32_t size = row.sizes[increment - 1];
      // int{} makes the message show a number; a std::uint8_t would be streamed as a character.
      EXPECT_EQ(StepSize(increment, row.range, NudgeDirection::Faster), size)
          << "range " << int{row.range} << " increment " << increment;
      // The slower size is the exact negative, so halves must round alike in both directions.
      EXPECT_EQ(StepSize(increment, row.range, NudgeDirection::Slower), -size)
          << "range " << int{row.range} << " increment " << increment;
    }
  }
}

class StepTable : public ::testing::TestWithParam<tempo_cases::StepCase> {};

TEST_P(StepTable, ReachesThePositionAndShowsItsPitch) {
  const tempo_cases::StepCase& c = GetParam();
  const std::optional<DeckPitch> pitch = SteppedPitch(c.position, c.step, c.range, ',');
  // Stops here on an empty result, as the dereference below needs a value.
  ASSERT_TRUE(pitch.has_value());
  EXPECT_EQ(*pitch,
            (DeckPitch{.ratio = c.ratio, .knobTop = c.top, .position = c.reached, .text = c.text}));
}

INSTANTIATE_TEST_SUITE_P(Steps, StepTable, ::testing::ValuesIn(tempo_cases::stepCases), CaseName{});

class UnplayableTable : public ::testing::TestWithParam<tempo_cases::UnplayableCase> {};

// At range 48, -83333 reads as -133 per cent, and a step of 31 up reaches only -83302, still below
// the standstill at -62500.
TEST_P(UnplayableTable, GivesNoPitch) {
  const tempo_cases::UnplayableCase& c = GetParam();
  EXPECT_FALSE(SteppedPitch(c.position, c.step, c.range, ',').has_value());
}

INSTANTIATE_TEST_SUITE_P(Positions, UnplayableTable,
                         ::testing::ValuesIn(tempo_cases::unplayableCases), CaseName{});

// Steps down from the centre until they stop keep a ratio above zero all the way, at every
// range and increment; they stop at the limit or at the last ratio above zero.
TEST(SteppedPitch, NeverGivesARatioOfZeroOrBelow) {
  for (const tempo_cases::StepSizeRow& row : tempo_cases::stepSizeRows) {
    for (const int increment : {1, 5, 10}) {
      const std::int32_t step = StepSize(increment, row.range, NudgeDirection::Slower);
      std::int32_t position = 0;
      for (;;) {
        const std::optional<DeckPitch> pitch = SteppedPitch(position, step, row.range, ',');
        ASSERT_TRUE(pitch.has_value()) << "range " << int{row.range} << " from " << position;
        ASSERT_GT(pitch->ratio, 0) << "range " << int{row.range} << " from " << position;
        // A step that is not made returns the position it was given, which ends the loop; as no
        // step size is 0, each step made moves on.
        if (pitch->position == position) break;
        position = pitch->position;
      }
      // The position of -100 per cent, a standstill: 30000 x -100 / PitchRange.
      const std::int32_t standstill = -3'000'000 / row.range;
      EXPECT_GE(position, LowestStepPosition);
      // One more step would have passed the limit or reached the standstill, whichever is nearer
      // the centre. At range 48 steps of 31 stop at -62496, since -62527 lies beyond -62500.
      EXPECT_LE(position + step, std::max(LowestStepPosition - 1, standstill))
          << "range " << int{row.range} << ": the steps stopped early, at " << position;
    }
  }
}

TEST(SteppedPitch, TakesTheLocalesSeparator) {
  EXPECT_EQ(SteppedPitch(0, 250, 6, '.')->text, "0.05");
  EXPECT_EQ(SteppedPitch(0, -250, 6, '.')->text, "-0.05");
}

class BendTable : public ::testing::TestWithParam<tempo_cases::BendCase> {};

// Faster multiplies by the factor and slower divides by it: 65569 / 1.05 = 62446.67 gives 62447.
TEST_P(BendTable, RoundsTheBentRatio) {
  const tempo_cases::BendCase& c = GetParam();
  EXPECT_EQ(BentRatio(c.ratio, c.speedFactor, directionOf(c.faster)), c.bent);
}

INSTANTIATE_TEST_SUITE_P(Bends, BendTable, ::testing::ValuesIn(tempo_cases::bendCases), CaseName{});

}  // namespace
}  // namespace tempo
