// The tempo match's arithmetic: the examples, and the matches it refuses.
#include "tempo/pitch_match.h"

#include <gtest/gtest.h>

#include "base/errors.h"
#include "support/case_name.h"
#include "tempo_cases.h"

namespace tempo {
namespace {

using test_support::CaseName;

class MatchTable : public ::testing::TestWithParam<tempo_cases::MatchCase> {};

TEST_P(MatchTable, GivesTheTargetTheReferencesBpmTimesRatio) {
  const tempo_cases::MatchCase& c = GetParam();
  const DeckPitch pitch =
      MatchPitch({.deck = 2, .bpm = c.targetBpm},
                 {.deck = 1, .bpm = c.referenceBpm, .ratio = c.referenceRatio}, c.range, ',');
  EXPECT_EQ(pitch.ratio, c.ratio);
  EXPECT_EQ(pitch.position, c.position);
  EXPECT_EQ(pitch.text, c.text);
  EXPECT_EQ(pitch.knobTop, c.top);
}

INSTANTIATE_TEST_SUITE_P(Examples, MatchTable, ::testing::ValuesIn(tempo_cases::matchCases),
                         CaseName{});

class RefusedTable : public ::testing::TestWithParam<tempo_cases::RefusedCase> {};

TEST_P(RefusedTable, SaysWhichDeckAndWhatValue) {
  const tempo_cases::RefusedCase& c = GetParam();
  try {
    MatchPitch({.deck = 2, .bpm = c.targetBpm}, {.deck = 1, .bpm = c.referenceBpm}, 6, ',');
    ADD_FAILURE() << "the match was made";
  } catch (const MatchRefused& refused) {
    EXPECT_STREQ(refused.what(), c.message);
  }
}

INSTANTIATE_TEST_SUITE_P(Refused, RefusedTable, ::testing::ValuesIn(tempo_cases::refusedCases),
                         CaseName{});

TEST(MatchPitch, TheTextComesFromTheRoundedPosition) {
  // 1.2 x 65536 = 78643.2 is sent as 78643, 19.99954 per cent, but the position 99998 reads
  // as 19.9996 per cent: both show 20,00, the position decides.
  const DeckPitch pitch = MatchPitch({.deck = 2, .bpm = 100}, {.deck = 1, .bpm = 120}, 6, '.');
  EXPECT_EQ(pitch.text, "20.00");
  EXPECT_EQ(pitch.text, PitchText(PositionPercentage(pitch.position, 6), '.'));
}

// A ratio beyond 32 bits has no Round; a ratio far beyond the fader's ends is still sent.
TEST(MatchPitch, ARatioThatDoesNotFitIsAnError) {
  EXPECT_THROW(MatchPitch({.deck = 2, .bpm = 1e-30L}, {.deck = 1, .bpm = 999}, 6, ','),
               base::InvalidFloatOp);
  const DeckPitch fast = MatchPitch({.deck = 2, .bpm = 40}, {.deck = 1, .bpm = 999}, 3, ',');
  EXPECT_EQ(fast.ratio, 1636762);  // Round(999 x 65536 / 40)
  EXPECT_EQ(fast.knobTop, TrackTop);
  // Only a song file's BPM brings this: (ratio - 65536) x 100 exceeds 32 bits, the position
  // does not, and keeps its sign.
  const DeckPitch faster = MatchPitch({.deck = 2, .bpm = 40}, {.deck = 1, .bpm = 99999}, 48, ',');
  EXPECT_EQ(faster.ratio, 163838362);
  EXPECT_EQ(faster.position, 156185938);
}

}  // namespace
}  // namespace tempo
