// The tempo match in the whole console: the examples by "--->", the other direction by
// "<---", the lock left alone, and the BPMs it refuses with nothing changed.
#include <gtest/gtest.h>

#include <limits>

#include "deck/deck_state.h"
#include "record/song_record.h"
#include "support/case_name.h"
#include "tempo/pitch_mapping.h"
#include "tempo_console.h"

namespace tempo_test {
namespace {

struct ConsoleMatchCase {
  const char* name;
  const char* bpm1;
  const char* bpm2;
  bool deck1AtTopEnd;  // deck 1 dragged to 1.25 x 65536 first
  std::int64_t ratio;
  const char* text;
  int top;
  std::int32_t position;
};

constexpr ConsoleMatchCase consoleMatchCases[] = {
    {"120_to_100", "120", "100", false, 78643, "20,00", 79, 99998},
    {"ratio_1_25_to_128", "120", "128", true, 76800, "17,19", 85, 85938},
    {"beyond_the_top_end", "150", "100", false, 98304, "50,00", 67, 250000},
    {"beyond_the_bottom_end", "80", "120", false, 43691, "-33,33", 185, -166664},
};

class MatchToDeck2 : public TempoConsole, public ::testing::WithParamInterface<ConsoleMatchCase> {};

TEST_P(MatchToDeck2, SetsDeckTwosPitchAndSendsItsRatio) {
  const ConsoleMatchCase& c = GetParam();
  typeBpm(deck1(), c.bpm1);
  typeBpm(deck2(), c.bpm2);
  if (c.deck1AtTopEnd) dragKnob(deck1(), {-80});
  const std::size_t sent = rates().size();
  match(deck2());
  EXPECT_EQ(rates().size(), sent + 1);
  EXPECT_EQ(rates().back(), (Rate{1, c.ratio}));
  EXPECT_EQ(console.state().PitchRatio2, c.ratio);
  EXPECT_EQ(deck2().pitchText.caption(), c.text);
  EXPECT_EQ(deck2().pitchKnob.top(), c.top);
  EXPECT_EQ(deck2().pitchKnob.tag(), c.position);
  // The reference and both BPMs stay.
  EXPECT_EQ(console.state().PitchRatio1, c.deck1AtTopEnd ? 81920 : 65536);
  EXPECT_EQ(deck1().bpm.caption(), std::string(c.bpm1) + ",000");
  EXPECT_EQ(deck2().bpm.caption(), std::string(c.bpm2) + ",000");
}

INSTANTIATE_TEST_SUITE_P(Examples, MatchToDeck2, ::testing::ValuesIn(consoleMatchCases),
                         test_support::CaseName{});

using TempoMatch = TempoConsole;

TEST_F(TempoMatch, ToDevice1SetsDeckOneFromDeckTwo) {
  typeBpm(deck1(), "100");
  typeBpm(deck2(), "120");
  match(deck1());
  EXPECT_EQ(rates().back(), (Rate{0, 78643}));
  EXPECT_EQ(deck1().pitchText.caption(), "20,00");
  EXPECT_EQ(deck1().pitchKnob.top(), 79);
  EXPECT_EQ(console.state().PitchRatio2, tempo::NormalRatio);
}

TEST_F(TempoMatch, EqualBpmsGiveTheReferencesRatio) {
  dragKnob(deck1(), {-17});
  const std::int32_t reference = console.state().PitchRatio1;
  match(deck2());
  EXPECT_EQ(console.state().PitchRatio2, reference);
  EXPECT_EQ(deck2().pitchKnob.top(), deck1().pitchKnob.top());
}

// The match runs no follow: deck 2 keeps its BPM with deck 1 locked.
TEST_F(TempoMatch, LeavesTheLockAndTheFollowAlone) {
  typeBpm(deck1(), "120");
  lock(deck1());
  match(deck2());
  EXPECT_EQ(deck2().bpm.caption(), "100,000");
  EXPECT_EQ(deck1().lock.tag(), 1);
  EXPECT_EQ(deck2().lock.tag(), 0);
}

TEST_F(TempoMatch, ABpmThatIsNoNumberChangesNothing) {
  deck1().bpm.setCaption("fast");
  match(deck2());
  EXPECT_EQ(lastReport(), "'fast' is not a valid number");
  EXPECT_TRUE(rates().empty());
  EXPECT_EQ(console.state().PitchRatio2, tempo::NormalRatio);
}

// Player 2's first song stored with the BPM `bpm`: the first poll recalls it for deck 2.
ConsoleSetup deck2SongWith(float bpm) {
  library::SongRecord record;
  record.setTitle(" Velvet Engine ");
  record.bpm = bpm;
  const library::RecordBytes bytes = library::encodeRecord(record);
  ConsoleSetup setup;
  setup.songFile = std::vector<std::uint8_t>(bytes.begin(), bytes.end());
  return setup;
}

struct RefusedCase {
  const char* name;
  float bpm;
  const char* caption;  // as the poll shows it
  const char* report;
};

const RefusedCase refusedCases[] = {
    {"zero", 0.0f, "0,000", "No tempo match: the BPM of deck 2 is 0"},
    {"negative", -12.5f, "-12,500", "No tempo match: the BPM of deck 2 is -12,5"},
    {"nan", std::numeric_limits<float>::quiet_NaN(), "NAN", "'NAN' is not a valid number"},
    {"infinite", std::numeric_limits<float>::infinity(), "INF", "'INF' is not a valid number"},
};

// The recall locks deck 2; its lock is undone, so that no follow carries the BPM to deck 1.
class MatchRefusal : public TempoConsole, public ::testing::WithParamInterface<RefusedCase> {
 protected:
  MatchRefusal() : TempoConsole(deck2SongWith(GetParam().bpm)) { lock(deck2()); }
};

// Either direction: the deck with the bad BPM is the target or the reference.
TEST_P(MatchRefusal, LeavesBothDecksAsTheyWere) {
  ASSERT_EQ(deck2().bpm.caption(), GetParam().caption);
  ASSERT_EQ(deck2().lock.tag(), 0);
  dragKnob(deck1(), {-20});
  const std::size_t sent = rates().size();
  for (const deck::Deck* target : {&deck2(), &deck1()}) {
    const std::size_t reports = errorReports();
    match(*target);
    EXPECT_EQ(errorReports(), reports + 1);
    EXPECT_EQ(rates().size(), sent);
    EXPECT_EQ(deck1().pitchKnob.top(), tempo::CentreTop - 20);
    EXPECT_EQ(deck2().pitchKnob.top(), tempo::CentreTop);
    EXPECT_EQ(deck2().pitchText.caption(), "0,00");
    EXPECT_EQ(console.state().PitchRatio2, tempo::NormalRatio);
  }
  // With deck 1 as the target, deck 2 is the reference the message names.
  EXPECT_EQ(lastReport(), GetParam().report);
}

INSTANTIATE_TEST_SUITE_P(Bpms, MatchRefusal, ::testing::ValuesIn(refusedCases),
                         test_support::CaseName{});

}  // namespace
}  // namespace tempo_test
