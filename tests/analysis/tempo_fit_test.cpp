// The constant-tempo fit: beat times as a tracker gives them, with its slips and misses.
#include "analysis/tempo_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "support/case_name.h"

namespace {

using analysis::FittedTempo;
using analysis::FoldedTempo;

// Beats at `bpm` from `startS` for `count` beats, each moved by the deviation `jitter` returns.
template <typename Jitter>
std::vector<double> beatsAt(double bpm, int count, double startS, Jitter jitter) {
  std::vector<double> beats;
  // Each time is worked out from the beat's index, so jitter moves one beat without shifting the
  // later ones. At 120 the beats lie 60 / 120 = 0.5 s apart, and beat 4 from 0.3 falls at 2.3 s
  // before its jitter.
  for (int i = 0; i < count; ++i) beats.push_back(startS + i * 60 / bpm + jitter(i));
  return beats;
}

std::vector<double> steady(double bpm, int count) {
  return beatsAt(bpm, count, 0.3, [](int) { return 0.0; });
}

TEST(TempoFit, StraightBeatsGiveTheirTempo) {
  for (const double bpm : {70.0, 88.0, 123.5, 174.0, 180.0}) {
    const auto tempo = FittedTempo(steady(bpm, 100));
    ASSERT_TRUE(tempo) << bpm;
    // Exact beats leave only rounding error, hence a far tighter bound than for the disturbed
    // beats below.
    EXPECT_NEAR(*tempo, bpm, 1e-9) << bpm;
  }
}

struct FitCase {
  const char* name;
  std::vector<double> beats;
  double bpm;  // 0: none expected
};

// A tracker that keeps its own period between corrections drifts and jumps back, half the
// beats onto the off-beat; beats missed or doubled; an intro whose beats fall anywhere.
std::vector<FitCase> fitCases() {
  // One seeded generator serves several cases in the order they are built, so a new draw in
  // between changes the beats of the cases after it.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> within(-0.004, 0.004);
  std::uniform_real_distribution<double> anywhere(0, 8);
  std::vector<double> intro;
  for (int i = 0; i < 12; ++i) intro.push_back(anywhere(random));
  std::sort(intro.begin(), intro.end());
  auto introThenBeats = beatsAt(128, 110, 8.0, [](int) { return 0.0; });
  // The intro's times lie below 8 s and the steady beats start at 8 s, so putting them in front
  // keeps the list ascending.
  introThenBeats.insert(introThenBeats.begin(), intro.begin(), intro.end());
  auto missedAndDoubled = steady(140, 120);
  // Takes out beats 40 to 43, which leaves a gap of five periods, about 2.14 s at 140.
  missedAndDoubled.erase(missedAndDoubled.begin() + 40, missedAndDoubled.begin() + 44);
  missedAndDoubled.insert(missedAndDoubled.begin() + 70, missedAndDoubled[70] + 0.02);
  // At 100 a beat lasts 0.6 s, so the 0.3 s shift puts every other run of ten beats exactly on the
  // off-beat. The drift case moves its beats by 0, -3 and -6 ms in turn and then jumps back.
  return {
      {"Jitter", beatsAt(120, 120, 0.2, [&](int) { return within(random); }), 120},
      {"DriftAndCorrect", beatsAt(123.5, 120, 1, [](int i) { return -0.003 * (i % 3); }), 123.5},
      {"OffBeatHalfTheTime",
       beatsAt(100, 100, 0.5, [](int i) { return (i / 10) % 2 == 0 ? 0.0 : 0.3; }), 100},
      {"MissedAndDoubled", missedAndDoubled, 140},
      {"IntroAnywhere", introThenBeats, 128},
      {"TooFew", steady(120, 10), 0},
      {"NoSteadyBeat",
       [&] {
         std::vector<double> times;
         // Spreads 200 times over 64 s, about three a second, with no common period.
         for (int i = 0; i < 200; ++i) times.push_back(anywhere(random) * 8);
         std::sort(times.begin(), times.end());
         return times;
       }(),
       0},
  };
}

class TempoFitCases : public ::testing::TestWithParam<FitCase> {};

TEST_P(TempoFitCases, FitsTheLineThroughTheBeats) {
  const FitCase& c = GetParam();
  const auto tempo = FittedTempo(c.beats);
  // Zero marks the cases where no tempo may be given: too few beats, or no steady one.
  if (c.bpm == 0) {
    EXPECT_FALSE(tempo) << *tempo;
  } else {
    ASSERT_TRUE(tempo);
    EXPECT_NEAR(*tempo, c.bpm, 0.01);
  }
}

INSTANTIATE_TEST_SUITE_P(Beats, TempoFitCases, ::testing::ValuesIn(fitCases()),
                         test_support::CaseName{});

struct FoldCase {
  double bpm;
  double folded;
};

TEST(TempoFit, FoldsHalfAndDoubleIntoTheRange) {
  // Tempos are doubled or halved until they fit: 30 goes through 60 to 120, 400 through 200 to
  // 100, and 181 becomes 90.5. Both ends belong to the range, so 70 and 180 stay as they are.
  const analysis::TempoRange range{70, 180};
  for (const FoldCase c :
       {FoldCase{60, 120}, FoldCase{30, 120}, FoldCase{70, 70}, FoldCase{180, 180},
        FoldCase{181, 90.5}, FoldCase{400, 100}, FoldCase{123.5, 123.5}, FoldCase{69.9, 139.8}})
    EXPECT_DOUBLE_EQ(FoldedTempo(c.bpm, range), c.folded) << c.bpm;
  // The range comes from the caller: 60 doubles to 120 here, and 170 halves to 85 below because
  // 150 is the upper end there.
  EXPECT_DOUBLE_EQ(FoldedTempo(60, {100, 200}), 120);
  EXPECT_DOUBLE_EQ(FoldedTempo(170, {60, 150}), 85);
}

// A steady beat whose tempo steps up halfway: two sections, each with its tempo and start.
TEST(TempoFit, ATempoChangeIsTwoSections) {
  std::vector<double> beats;
  for (double t = 0.5; t < 120; t += 60 / (t < 61 ? 126.0 : 128.0)) beats.push_back(t);
  const std::vector<analysis::Section> sections = analysis::TempoSections(beats, beats);
  ASSERT_EQ(sections.size(), 2U);
  EXPECT_NEAR(sections[0].startS, 0.5, 1e-9);
  EXPECT_NEAR(sections[0].bpm, 126, 0.01);
  EXPECT_NEAR(sections[1].startS, 61, 1);
  EXPECT_NEAR(sections[1].bpm, 128, 0.01);
  std::vector<double> steady;
  for (double t = 0.5; t < 120; t += 60 / 126.0) steady.push_back(t);
  EXPECT_EQ(analysis::TempoSections(steady, steady).size(), 1U);
}

// A ten-minute track whose tempo steps up anywhere in its middle half: the change is found to the
// beat, however far it lies from the middle.
TEST(TempoFit, ATempoChangeInALongTrackIsFoundWhereverItLies) {
  for (const double changeS : {160.0, 371.0, 440.0}) {
    std::vector<double> beats;
    for (double t = 0.5; t < 600; t += 60 / (t < changeS ? 124.0 : 127.0)) beats.push_back(t);
    const std::vector<analysis::Section> sections = analysis::TempoSections(beats, beats);
    ASSERT_EQ(sections.size(), 2U) << changeS;
    EXPECT_NEAR(sections[0].bpm, 124, 0.01) << changeS;
    EXPECT_NEAR(sections[1].startS, changeS, 60 / 124.0) << changeS;
    EXPECT_NEAR(sections[1].bpm, 127, 0.01) << changeS;
  }
}

}  // namespace
