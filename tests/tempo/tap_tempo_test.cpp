// Tap tempo: runs of taps at given tap times, and the tap time of a time of day.
#include "tempo/tap_tempo.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/desktop_services.h"
#include "support/case_name.h"
#include "tempo_cases.h"

namespace tempo {
namespace {

using test_support::CaseName;

class TapTable : public ::testing::TestWithParam<tempo_cases::TapCase> {};

TEST_P(TapTable, ShowsTheMidpointOfTheRun) {
  const tempo_cases::TapCase& c = GetParam();
  TapState state;
  std::vector<std::int32_t> shown;
  for (const std::int32_t time : c.times) {
    const TapResult tap = Tap(state, time);
    state = tap.state;
    shown.push_back(tap.shown.value_or(0));
  }
  EXPECT_EQ(shown, std::vector<std::int32_t>(c.shown));
  EXPECT_EQ(state.bpmMin, c.bpmMin);
  EXPECT_EQ(state.bpmMax, c.bpmMax);
}

INSTANTIATE_TEST_SUITE_P(Runs, TapTable, ::testing::ValuesIn(tempo_cases::tapCases), CaseName{});

// The state a tap leaves in the counter's Tag: the tap time and the smoothed interval.
TEST(Tap, KeepsTheTimeAndTheSmoothedIntervalInTheTag) {
  const TapResult first = Tap({}, 10000);
  EXPECT_EQ(first, (TapResult{{10000, 1000, 0}, std::nullopt}));
  const TapResult second = Tap(first.state, 10500);
  EXPECT_EQ(second.state.tag, 10500 + 500 * 65536);
  const TapResult third = Tap(second.state, 11020);
  EXPECT_EQ(third.state.tag, 11020 + 510 * 65536);
  // The smoothing rounds down: (510 + 515) / 2 = 512.
  EXPECT_EQ(Tap(third.state, 11535).state.tag, 11535 + 512 * 65536);
}

TEST(Tap, AGapOfASecondEndsTheRunAndKeepsTheRange) {
  const TapState running{10500 + 500 * 65536, 118, 120};
  EXPECT_EQ(Tap(running, 11500), (TapResult{{NoTapRun, 118, 120}, std::nullopt}));
  EXPECT_EQ(Tap(running, 9500), (TapResult{{NoTapRun, 118, 120}, std::nullopt}));
  // A tap time before the last one counts by the distance: 500 ms, 120 BPM, shown between
  // the run's 118 and 120.
  EXPECT_EQ(Tap(running, 10000).shown, 119);
}

// The time within the minute of a tap `agoMs` before `now`.
struct TapTimeCase {
  const char* name;
  platform::TimeOfDay now;
  std::int64_t agoMs;
  std::int32_t time;
};

constexpr TapTimeCase tapTimeCases[] = {
    {"midnight", {0, 0, 0, 0}, 0, 0},
    {"ten_past", {10, 0, 10, 0}, 0, 10000},
    {"a_minute_and_500_ms_later", {10, 1, 10, 500}, 0, 10500},
    {"end_of_a_minute", {23, 59, 59, 999}, 0, 59999},
    {"the_hour_plays_no_part", {17, 42, 7, 3}, 0, 7003},
    {"a_press_handled_35_ms_late", {10, 0, 10, 20}, 35, 9985},
    {"a_press_in_the_minute_before", {10, 1, 0, 30}, 80, 59950},
    {"a_press_more_than_a_minute_ago", {10, 1, 0, 30}, 60080, 59950},
};

class TapTimeTable : public ::testing::TestWithParam<TapTimeCase> {};

TEST_P(TapTimeTable, IsTheTimeWithinTheMinute) {
  EXPECT_EQ(TapTime(GetParam().now, GetParam().agoMs), GetParam().time);
}

INSTANTIATE_TEST_SUITE_P(Times, TapTimeTable, ::testing::ValuesIn(tapTimeCases), CaseName{});

}  // namespace
}  // namespace tempo
