// The pitch mapping: the shared table of knob positions, ratios, texts and positions, and the
// rules that hold for every position of every range.
#include "tempo/pitch_mapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "base/errors.h"
#include "support/case_name.h"
#include "tempo_cases.h"

namespace tempo {
namespace {

using test_support::CaseName;

constexpr std::uint8_t Ranges[] = {3, 6, 12, 24, 48};
constexpr std::uint8_t RangesBelow48[] = {3, 6, 12, 24};

class FaderTable : public ::testing::TestWithParam<tempo_cases::FaderCase> {};

TEST_P(FaderTable, GivesTheRatioTextAndPosition) {
  const tempo_cases::FaderCase& c = GetParam();
  const DeckPitch pitch = FaderPitch(c.top, c.range, ',');
  EXPECT_EQ(KnobToRatio(c.top, c.range), c.ratio);
  EXPECT_EQ(pitch.ratio, c.ratio);
  EXPECT_EQ(pitch.knobTop, c.top);
  EXPECT_EQ(pitch.text, c.text);
  EXPECT_EQ(pitch.position, c.position);
  EXPECT_EQ(RatioToKnob(c.ratio, c.range), c.top);
}

INSTANTIATE_TEST_SUITE_P(Ends, FaderTable, ::testing::ValuesIn(tempo_cases::faderCases),
                         CaseName{});

class KnobTable : public ::testing::TestWithParam<tempo_cases::KnobCase> {};

TEST_P(KnobTable, IsNotLimited) {
  const tempo_cases::KnobCase& c = GetParam();
  EXPECT_EQ(RatioToKnob(c.ratio, c.range), c.top);
}

INSTANTIATE_TEST_SUITE_P(Ratios, KnobTable, ::testing::ValuesIn(tempo_cases::knobCases),
                         CaseName{});

class TextTable : public ::testing::TestWithParam<tempo_cases::TextCase> {};

TEST_P(TextTable, HasTwoDecimalsAndTheSeparator) {
  const tempo_cases::TextCase& c = GetParam();
  EXPECT_EQ(PitchText(c.percentage, c.separator), c.text);
}

INSTANTIATE_TEST_SUITE_P(Texts, TextTable, ::testing::ValuesIn(tempo_cases::textCases), CaseName{});

class PositionTable : public ::testing::TestWithParam<tempo_cases::PositionCase> {};

TEST_P(PositionTable, RoundsTiesToEven) {
  const tempo_cases::PositionCase& c = GetParam();
  EXPECT_EQ(PitchPosition(PitchPercentage(c.ratio), c.range), c.position);
}

INSTANTIATE_TEST_SUITE_P(Ties, PositionTable, ::testing::ValuesIn(tempo_cases::positionCases),
                         CaseName{});

TEST(RangeFactor, IsARangeOver24ButThreeForTheWidest) {
  EXPECT_EQ(RangeFactor(3), 0.125f);
  EXPECT_EQ(RangeFactor(6), 0.25f);
  EXPECT_EQ(RangeFactor(12), 0.5f);
  EXPECT_EQ(RangeFactor(24), 1.0f);
  EXPECT_EQ(RangeFactor(48), 3.0f);
}

// Every position of the track comes back from its ratio, at every range.
TEST(PitchMapping, RatioToKnobInvertsKnobToRatioOnTheWholeTrack) {
  for (const std::uint8_t range : Ranges)
    for (int top = TrackTop; top <= TrackBottom; ++top)
      EXPECT_EQ(RatioToKnob(KnobToRatio(top, range), range), top) << "range " << int{range};
}

// The upper half is linear in the ratio, the lower in its reciprocal: the same distance from
// the centre gives reciprocal rates, up to the rounding of both ratios.
TEST(PitchMapping, EqualDistancesFromTheCentreGiveReciprocalRates) {
  for (const std::uint8_t range : Ranges) {
    for (int distance = 1; distance <= HalfTrack; ++distance) {
      const double faster = KnobToRatio(CentreTop - distance, range);
      const double slower = KnobToRatio(CentreTop + distance, range);
      EXPECT_NEAR(faster * slower, 1.0 * NormalRatio * NormalRatio, (faster + slower) / 2)
          << "range " << int{range} << " distance " << distance;
    }
  }
}

TEST(PitchMapping, HigherOnTheTrackIsFaster) {
  for (const std::uint8_t range : Ranges)
    for (int top = TrackTop; top < TrackBottom; ++top)
      EXPECT_GT(KnobToRatio(top, range), KnobToRatio(top + 1, range)) << "range " << int{range};
}

// The drag's own formula, Round(percentage x 30000 / k x (1/24)), is the one every writer uses
// at every range but 48.
TEST(PitchMapping, TheDragsPositionIsEveryWritersBelowTheWidestRange) {
  for (const std::uint8_t range : RangesBelow48) {
    const long double k = RangeFactor(range);
    for (int top = TrackTop; top <= TrackBottom; ++top) {
      const float percentage = PitchPercentage(KnobToRatio(top, range));
      const long double dragOwn = percentage * 30000.0L / k * (1.0L / 24);
      EXPECT_EQ(FaderPitch(top, range, ',').position,
                static_cast<std::int32_t>(std::nearbyint(dragOwn)))
          << "range " << int{range} << " top " << top;
    }
  }
}

// At every range, 48 included, the position read back as a step reads it gives the percentage
// the drag shows, within half a position unit: a step after a drag starts from what is shown.
TEST(PitchMapping, AStepReadsTheDraggedPositionAsTheShownPercentage) {
  for (const std::uint8_t range : Ranges) {
    const float unit = range / 30000.0f;
    for (int top = TrackTop; top <= TrackBottom; ++top) {
      const DeckPitch pitch = FaderPitch(top, range, ',');
      EXPECT_NEAR(PositionPercentage(pitch.position, range), PitchPercentage(pitch.ratio),
                  unit / 2 + 1e-4f)
          << "range " << int{range} << " top " << top;
    }
  }
  // At 48 the top end stores 187500, read as +300 per cent; one step of 31 then lands below it.
  EXPECT_EQ(FaderPitch(TrackTop, 48, ',').position, 187500);
  EXPECT_EQ(PositionPercentage(187500, 48), 300.0f);
}

TEST(PitchMapping, PositionPercentageTakesTheProductWhole) {
  EXPECT_EQ(PositionPercentage(250, 6), 0.05f);
  EXPECT_FLOAT_EQ(PositionPercentage(-124999, 6), -24.9998f);
  // Beyond what 32 bits hold as position x PitchRange: no wrap to the other sign.
  EXPECT_GT(PositionPercentage(999000000, 3), 99000.0f);
}

TEST(PitchMapping, RatioToKnobTakesOnlyRatiosAboveZero) {
  EXPECT_THROW(RatioToKnob(0, 6), base::InvalidFloatOp);
  EXPECT_THROW(RatioToKnob(-65536, 6), base::InvalidFloatOp);
}

TEST(PitchMapping, OnTrackHoldsTheKnobBetweenTheEnds) {
  EXPECT_EQ(OnTrack(8), TrackTop);
  EXPECT_EQ(OnTrack(TrackTop), TrackTop);
  EXPECT_EQ(OnTrack(100), 100);
  EXPECT_EQ(OnTrack(TrackBottom), TrackBottom);
  EXPECT_EQ(OnTrack(244), TrackBottom);
}

TEST(PitchMapping, TheCentredPitchIsNormalSpeedWithTheFixedText) {
  const DeckPitch centred;
  EXPECT_EQ(centred.ratio, NormalRatio);
  EXPECT_EQ(centred.knobTop, CentreTop);
  EXPECT_EQ(centred.position, 0);
  EXPECT_EQ(centred.text, "0,00");
  // The drag at the centre writes the same, with the locale's separator.
  EXPECT_EQ(FaderPitch(CentreTop, 6, '.'),
            (DeckPitch{.ratio = NormalRatio, .knobTop = CentreTop, .position = 0, .text = "0.00"}));
}

}  // namespace
}  // namespace tempo
