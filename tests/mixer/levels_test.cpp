// The mixer's arithmetic as tables: the channel word, the fader levels, the crossfader's
// scaling, each rounding checked against the console's extended-precision rounding.
#include "mixer/levels.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "base/numbers.h"
#include "support/console/console_fixture.h"

namespace mixer {
namespace {

using console_test::CaseName;

// Compares the mixer's whole-number rules with worked tables and then runs them over their full
// ranges. A fader's travel gives a level or a deck's volume, the crossfader scales two volumes
// into levels, and level, volume and the monitor switch make up the channel word. The tables pin
// single results, ties and end points among them; the loops look for stray bits, for differences
// from extended-precision rounding and for a fade that turns back.
struct WordCase {
  const char* name;
  int level;
  int volume;
  bool monitorOn;
  std::uint32_t word;
};

class ChannelWordTable : public ::testing::TestWithParam<WordCase> {};

TEST_P(ChannelWordTable, BuildsTheWord) {
  const WordCase& c = GetParam();
  EXPECT_EQ(ChannelWordFor(c.level, c.volume, c.monitorOn), c.word);
}

// With the monitor off, the word is the level times 131072 plus 0x4080, and the volume plays no
// part. With it on, the volume takes the level's place, and the low byte holds the level's share
// of it in 64ths, rounded: 1 of 3 gives 21 and 2 of 3 gives 43. A volume of 0 counts as 1, which
// also keeps the share from dividing by zero.
INSTANTIATE_TEST_SUITE_P(
    Words, ChannelWordTable,
    ::testing::Values(WordCase{"StartWord", 51, 51, false, 0x664080},
                      WordCase{"OffCarriesOnlyTheLevel", 31, 64, false, 31 * 131072 + 0x4080},
                      WordCase{"OffSilent", 0, 0, false, 0x4080},
                      WordCase{"OffFull", 64, 64, false, 0x804080},
                      WordCase{"OnFullShare", 51, 51, true, 51 * 131072 + 0x4000 + 64},
                      WordCase{"RestWord", 64, 64, true, 0x804040},
                      WordCase{"OnVolumeZeroCountsAsOne", 0, 0, true, 131072 + 0x4000},
                      WordCase{"OnHalfFaded", 31, 64, true, 64 * 131072 + 0x4000 + 31},
                      WordCase{"OnShareRoundsDown", 1, 3, true, 3 * 131072 + 0x4000 + 21},
                      WordCase{"OnShareRoundsUp", 2, 3, true, 3 * 131072 + 0x4000 + 43},
                      WordCase{"OnLevelZero", 0, 40, true, 40 * 131072 + 0x4000}),
    CaseName{});

// Only bits 0-7, 14 and 17-23 are ever set, whatever the deck's values.
TEST(ChannelWord, SetsNoOtherBits) {
  // Seven bits from bit 17 up are needed because a volume of 64 sets the highest of them.
  constexpr std::uint32_t used = 0xFF | 0x4000 | (0x7F << 17);
  // The level runs only up to the volume, the range the crossfader's levels keep to.
  for (int volume = 0; volume <= MaxVolume; ++volume)
    for (int level = 0; level <= volume; ++level)
      for (bool monitorOn : {false, true})
        EXPECT_EQ(ChannelWordFor(level, volume, monitorOn) & ~used, 0u)
            << level << " of " << volume << (monitorOn ? " monitored" : "");
}

struct TravelCase {
  const char* name;
  int k;
  int master;
  int monitor;
  int volume;
  int percent;
};

class FaderLevelTable : public ::testing::TestWithParam<TravelCase> {};

TEST_P(FaderLevelTable, GivesTheLevels) {
  const TravelCase& c = GetParam();
  EXPECT_EQ(masterLevel(c.k), c.master);
  EXPECT_EQ(monitorLevel(c.k), c.monitor);
  EXPECT_EQ(deckVolume(c.k), c.volume);
  // The percentage comes from the volume already rounded, not from the travel: 101 gives volume
  // 55, and 55 of 64 is 86 percent.
  EXPECT_EQ(volumePercent(deckVolume(c.k)), c.percent);
}

// At the middle, 59 of 118 is half of 106, so 53: less 92 for the master makes -39, and less 86
// for the monitor makes -33.
INSTANTIATE_TEST_SUITE_P(TellingRows, FaderLevelTable,
                         ::testing::Values(TravelCase{"Bottom", 0, -92, -86, 0, 0},
                                           TravelCase{"Middle", 59, -39, -33, 32, 50},
                                           TravelCase{"DeckStart", 94, -8, -2, 51, 80},
                                           TravelCase{"MasterStart", 101, -1, 5, 55, 86},
                                           TravelCase{"Top", 118, 14, 20, 64, 100}),
                         CaseName{});

struct PercentCase {
  int volume;
  int percent;
};

class PercentTies : public ::testing::TestWithParam<PercentCase> {};

TEST_P(PercentTies, GoToTheEvenNeighbour) {
  EXPECT_EQ(volumePercent(GetParam().volume), GetParam().percent);
}

// These four are the only volumes up to 64 whose percentage ends in a half: 12.5 goes down to 12,
// while 37.5 goes up to 38.
INSTANTIATE_TEST_SUITE_P(Halves, PercentTies,
                         ::testing::Values(PercentCase{8, 12}, PercentCase{24, 38},
                                           PercentCase{40, 62}, PercentCase{56, 88}));

// The integer rules give what Round gives on the extended-precision quotient, over the whole
// track and every volume.
TEST(FaderLevels, AgreeWithExtendedPrecisionRounding) {
  for (int k = 0; k <= Travel; ++k) {
    // The cast comes first, so that the division keeps its fraction for roundHalfEven to work on.
    const long double share = static_cast<long double>(k) * 106 / 118;
    EXPECT_EQ(masterLevel(k), base::roundHalfEven(share) - 92) << k;
    EXPECT_EQ(monitorLevel(k), base::roundHalfEven(share) - 86) << k;
    EXPECT_EQ(deckVolume(k), base::roundHalfEven(static_cast<long double>(k) * 64 / 118)) << k;
  }
  for (int volume = 0; volume <= MaxVolume; ++volume)
    EXPECT_EQ(volumePercent(volume),
              base::roundHalfEven(static_cast<long double>(volume) * 100 / 64))
        << volume;
}

struct CrossfadeCase {
  const char* name;
  int x;
  int vol1;
  int vol2;
  CrossfadeLevels levels;
};

class CrossfadeTable : public ::testing::TestWithParam<CrossfadeCase> {};

TEST_P(CrossfadeTable, ScalesBothDecks) {
  const CrossfadeCase& c = GetParam();
  EXPECT_EQ(crossfadeLevels(c.x, c.vol1, c.vol2), c.levels);
}

// Each half of the track is 61 pixels. Left of the centre at 287, deck 1 keeps its volume and deck
// 2 is scaled by its distance from 226: at 256 that is 64 times 30 over 61, so 31. Right of it,
// deck 1 is scaled by the distance to 348: at 317 that is 51 times 31 over 61, so 26.
INSTANTIATE_TEST_SUITE_P(
    Positions, CrossfadeTable,
    ::testing::Values(CrossfadeCase{"LeftEndDeck1Alone", 226, 64, 64, {64, 0}},
                      CrossfadeCase{"QuarterFullVolumes", 256, 64, 64, {64, 31}},
                      CrossfadeCase{"CentreBothFull", 287, 64, 64, {64, 64}},
                      CrossfadeCase{"RightEndDeck2Alone", 348, 64, 64, {0, 64}},
                      CrossfadeCase{"LeftOfCentreAtStart", 247, 51, 51, {51, 18}},
                      CrossfadeCase{"RightOfCentreAtStart", 317, 51, 51, {26, 51}},
                      CrossfadeCase{"CentreKeepsUnequalVolumes", 287, 10, 55, {10, 55}},
                      CrossfadeCase{"SilentDeck", 300, 0, 40, {0, 40}}),
    CaseName{});

// Over the whole track each level stays within its deck's volume and moves one way only.
TEST(Crossfade, FadesEachDeckMonotonicallyWithinItsVolume) {
  for (int volume : {1, 37, 51, 64}) {
    // Starts from the left end itself, so the first round compares that place with itself and the
    // order is tested from the second on.
    CrossfadeLevels before = crossfadeLevels(CrossfadeLeftEnd, volume, volume);
    for (int x = CrossfadeLeftEnd; x <= CrossfadeRightEnd; ++x) {
      const CrossfadeLevels now = crossfadeLevels(x, volume, volume);
      EXPECT_LE(now.level1, before.level1) << x;
      EXPECT_GE(now.level2, before.level2) << x;
      EXPECT_LE(now.level1, volume) << x;
      EXPECT_LE(now.level2, volume) << x;
      before = now;
    }
  }
}

}  // namespace
}  // namespace mixer
