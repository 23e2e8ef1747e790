// Tests of the card's values as the gains of the decks' paths, as tables.
#include "soundserver/levels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

double decibels(double gain) {
  return 20 * std::log10(gain);
}

TEST(LevelGain, IsTheSquareOfTheLevelsShare) {
  const struct {
    int level;
    double gain;
  } cases[] = {
      {0, 0.0},                // silent
      {1, 1.0 / 4096},         // the lowest that sounds, 72 dB down
      {32, 0.25},              // half: 12 dB down
      {51, 51.0 * 51 / 4096},  // the start
      {64, 1.0},               // full
      {-1, 0.0},               // nothing below silence
      {65, 1.0},               // nothing above full
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(soundserver::levelGain(c.level), c.gain) << c.level;
}

TEST(StepGains, AreHalfDecibelsBelowTheTopAndSilentAtTheBottom) {
  const struct {
    int steps;
    double masterDb;  // NaN: silent
    double monitorDb;
  } cases[] = {
      {14, 0, -3},          // the master's top
      {20, 0, 0},           // the monitor's top, beyond the master's
      {-1, -7.5, -10.5},    // where both knobs start
      {-85, -49.5, -52.5},  // the monitor's lowest that sounds
      {-91, -52.5, NAN},    // the master's lowest that sounds
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(decibels(soundserver::masterGain(c.steps)), c.masterDb, 1e-9) << c.steps;
    if (std::isnan(c.monitorDb)) {
      EXPECT_EQ(soundserver::monitorGain(c.steps), 0) << c.steps;
    } else {
      EXPECT_NEAR(decibels(soundserver::monitorGain(c.steps)), c.monitorDb, 1e-9) << c.steps;
    }
  }
  for (const int bottom : {-92, -100}) EXPECT_EQ(soundserver::masterGain(bottom), 0) << bottom;
  for (const int bottom : {-86, -100}) EXPECT_EQ(soundserver::monitorGain(bottom), 0) << bottom;
}

TEST(PathGains, TakeTheLevelToTheMasterAndTheMonitoredVolumeToTheMonitor) {
  using soundserver::DeckMix;
  using soundserver::PathGains;
  const double top = 1;
  const struct {
    const char* name;
    DeckMix mix;
    int master;
    int monitor;
    PathGains gains;
  } cases[] = {
      {"UnmonitoredAtTheTops", {64, std::nullopt}, 14, 20, {top, 0}},
      {"MonitoredBeforeTheCrossfader", {0, 64}, 14, 20, {0, top}},
      {"MonitoredAtHalf", {32, 32}, 14, 20, {0.25, 0.25}},
      {"MasterAtTheBottom", {64, 64}, -92, 20, {0, top}},
      {"MonitorAtTheBottom", {64, 64}, 14, -86, {top, 0}},
      {"SilentLevel", {0, std::nullopt}, 14, 20, {0, 0}},
      // The word's volume for the fader at 0 (which counts as 1) is silent on the monitor.
      {"MonitoredFaderAtZero", {0, 1}, 14, 20, {0, 0}},
      {"MonitoredLowestThatSounds", {0, 2}, 14, 20, {0, 4.0 / 4096}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(soundserver::pathGains(c.mix, c.master, c.monitor), c.gains) << c.name;
  }
}

}  // namespace
