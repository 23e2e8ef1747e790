// The time texts in both forms, with either decimal separator.
#include "player/format_time.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct TimeCase {
  std::int32_t ms;
  const char* hundredths;
  const char* wholeSeconds;
};

class FormatTimeTable : public ::testing::TestWithParam<TimeCase> {};

TEST_P(FormatTimeTable, BothForms) {
  const TimeCase& c = GetParam();
  EXPECT_EQ(player::FormatTime(c.ms, true, ','), c.hundredths);
  EXPECT_EQ(player::FormatTime(c.ms, false, ','), c.wholeSeconds);
}

INSTANTIATE_TEST_SUITE_P(
    Times, FormatTimeTable,
    ::testing::Values(
        // The documented table.
        TimeCase{0, "0:00,00", "0:00"}, TimeCase{5300, "0:05,30", "0:05"},
        TimeCase{9999, "0:10,00", "0:09"}, TimeCase{61005, "1:01,01", "1:01"},
        TimeCase{59996, "0:60,00", "0:59"}, TimeCase{754321, "12:34,32", "12:34"},
        TimeCase{-1500, "0:01,50", "0:-1"},
        // Exact halves round away from zero, not to even.
        TimeCase{5, "0:00,01", "0:00"}, TimeCase{15, "0:00,02", "0:00"},
        TimeCase{25, "0:00,03", "0:00"}, TimeCase{4, "0:00,00", "0:00"},
        TimeCase{-5, "0:00,01", "0:00"}, TimeCase{-4, "0:00,00", "0:00"},
        // Ten seconds and more need no padding; minutes are not widened.
        TimeCase{10000, "0:10,00", "0:10"}, TimeCase{600000, "10:00,00", "10:00"},
        TimeCase{59999, "0:60,00", "0:59"}, TimeCase{60000, "1:00,00", "1:00"},
        // Negative times keep the minutes' sign and lose the hundredths' one.
        TimeCase{-61005, "-1:01,01", "-1:-1"}, TimeCase{-10000, "0:10,00", "0:-10"},
        TimeCase{-120000, "-2:00,00", "-2:00"},
        // The ends of the 32-bit range.
        TimeCase{INT32_MAX, "35791:23,65", "35791:23"},
        TimeCase{INT32_MIN, "-35791:23,65", "-35791:-23"}));

TEST(FormatTime, UsesTheGivenDecimalSeparator) {
  EXPECT_EQ(player::FormatTime(754321, true, '.'), "12:34.32");
  EXPECT_EQ(player::FormatTime(5300, true, '.'), "0:05.30");
  EXPECT_EQ(player::FormatTime(754321, false, '.'), "12:34");
}

}  // namespace
