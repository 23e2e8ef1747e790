// Tests of the card's values as the players' Rate and Volume, as tables.
#include "mpris/mix.h"

#include <gtest/gtest.h>

#include "sim/card.h"

namespace {

using mpris::RateRange;

constexpr RateRange Mpv{0.01, 100};  // what mpv answers for MinimumRate and MaximumRate

struct RateCase {
  const char* name;
  std::int32_t ratio;  // 16.16
  RateRange range;
  double rate;
};

class PlayerRateTest : public ::testing::TestWithParam<RateCase> {};

TEST_P(PlayerRateTest, IsTheRatioWithinThePlayersRates) {
  EXPECT_DOUBLE_EQ(mpris::playerRate(GetParam().ratio, GetParam().range), GetParam().rate);
}

INSTANTIATE_TEST_SUITE_P(Table, PlayerRateTest,
                         ::testing::Values(
                             // name, ratio (16.16), the player's rates, Rate
                             RateCase{"NormalSpeed", 0x10000, Mpv, 1.0},
                             RateCase{"TopAtRange6", 81920, Mpv, 1.25},  // Round(1.25 × 65536)
                             RateCase{"BottomAtRange6", 52429, Mpv, 52429.0 / 65536},
                             RateCase{"TopAtRange48", 4 * 0x10000, Mpv, 4.0},
                             RateCase{"BottomAtRange48", 0x4000, Mpv, 0.25},
                             RateCase{"AboveTheMaximum", 4 * 0x10000, {0.5, 2}, 2.0},
                             RateCase{"BelowTheMinimum", 0x4000, {0.5, 2}, 0.5},
                             RateCase{"NoRateButNormal", 81920, {1, 1}, 1.0},
                             RateCase{"NothingBelowZero", -0x10000, Mpv, 0.01},
                             RateCase{"AMaximumBelowTheMinimum", 81920, {0.5, 0.25}, 0.5}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(MasterGain, IsLinearInTheStepsFromTheBottom) {
  const struct {
    int steps;
    double gain;
  } cases[] = {
      {-92, 0.0},        // the bottom
      {-91, 1.0 / 106},  // one step up
      {-39, 0.5},        // the fader's middle, k = 59
      {-1, 91.0 / 106},  // where the knob starts
      {0, 92.0 / 106},   // step 0
      {14, 1.0},         // the top
      {20, 1.0},         // beyond the top
      {-100, 0.0},       // beyond the bottom
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(mpris::masterGain(c.steps), c.gain) << c.steps << " steps";
  }
}

// A deck's channel word and the master as the player's Volume: the level the word carries,
// monitored or not, times the master's gain.
struct VolumeCase {
  const char* name;
  std::uint32_t word;
  int masterSteps;
  double volume;
};

class PlayerVolumeTest : public ::testing::TestWithParam<VolumeCase> {};

TEST_P(PlayerVolumeTest, IsTheLevelTimesTheMaster) {
  const int level = sim::decodeChannelWord(GetParam().word).level;
  EXPECT_DOUBLE_EQ(mpris::playerVolume(level, mpris::masterGain(GetParam().masterSteps)),
                   GetParam().volume);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlayerVolumeTest,
    ::testing::Values(
        // name, channel word, master steps, Volume
        VolumeCase{"StartWord", 0x664080, 14, 51.0 / 64}, VolumeCase{"RestWord", 0x804040, 14, 1.0},
        VolumeCase{"CrossfadedOut", 0x4080, 14, 0.0},
        VolumeCase{"FullAtTheTop", 64 * 131072 + 0x4080, 14, 1.0},
        VolumeCase{"HalfMaster", 64 * 131072 + 0x4080, -39, 0.5},
        VolumeCase{"MasterAtTheBottom", 0x664080, -92, 0.0},
        VolumeCase{"StartWordStartMaster", 0x664080, -1, 51.0 / 64 * 91 / 106},
        // Monitoring changes the word but not the level: the player hears no difference.
        VolumeCase{"MonitoredStartWord", 51 * 131072 + 0x4000 + 64, 14, 51.0 / 64},
        VolumeCase{"MonitoredHalfShare", 64 * 131072 + 0x4000 + 31, 14, 31.0 / 64},
        VolumeCase{"MonitoredVolumeZero", 131072 + 0x4000, 14, 0.0}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(PlayerVolume, KeepsLevelsWithinTheScale) {
  EXPECT_DOUBLE_EQ(mpris::playerVolume(80, 1.0), 1.0);
  EXPECT_DOUBLE_EQ(mpris::playerVolume(-3, 1.0), 0.0);
}

}  // namespace
