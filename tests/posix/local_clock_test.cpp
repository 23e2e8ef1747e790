// The local time of day follows the time zone and carries milliseconds.
#include "posix/local_clock.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <string>

namespace posix_test {
namespace {

// Checks posix::LocalClock by switching TZ within the process and comparing times of day counted
// from midnight. A TimeZone object holds its zone for its scope, so readings are taken while it
// lives. Differences are folded into one day, because midnight may fall between two readings.
int secondOfDay(const platform::TimeOfDay& time) {
  return (time.hour * 60 + time.minute) * 60 + time.second;
}

// Sets TZ for the test and puts it back afterwards.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    // Copied because setenv may invalidate the pointer getenv returned.
    if (const char* old = ::getenv("TZ")) old_ = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~TimeZone() {
    if (old_.empty()) {
      ::unsetenv("TZ");
    } else {
      ::setenv("TZ", old_.c_str(), 1);
    }
    ::tzset();
  }

 private:
  std::string old_;
};

TEST(LocalClockTest, FieldsAreInRange) {
  posix::LocalClock clock;
  const platform::TimeOfDay now = clock.timeOfDay();
  EXPECT_GE(now.hour, 0);
  EXPECT_LT(now.hour, 24);
  EXPECT_GE(now.minute, 0);
  EXPECT_LT(now.minute, 60);
  EXPECT_GE(now.second, 0);
  // A leap second may be numbered 60.
  EXPECT_LE(now.second, 60);
  EXPECT_GE(now.millisecond, 0);
  EXPECT_LT(now.millisecond, 1000);
}

TEST(LocalClockTest, FollowsTheLocalTimeZone) {
  posix::LocalClock clock;
  platform::TimeOfDay utc;
  platform::TimeOfDay east;
  {
    TimeZone zone("UTC0");
    utc = clock.timeOfDay();
  }
  {
    TimeZone zone("EAST-3:30");  // three and a half hours ahead of UTC
    east = clock.timeOfDay();
  }
  constexpr int Day = 24 * 3600;
  // The remainder of a negative number is negative in C++, hence the added day: 01:30 less 22:00
  // is 5400 - 79200 = -73800, which becomes 12600, three and a half hours.
  const int ahead = ((secondOfDay(east) - secondOfDay(utc)) % Day + Day) % Day;
  EXPECT_NEAR(ahead, 3 * 3600 + 1800, 2);
}

TEST(LocalClockTest, MillisecondsMatchTheSystemClock) {
  posix::LocalClock clock;
  TimeZone zone("UTC0");
  timespec before{};
  ::clock_gettime(CLOCK_REALTIME, &before);
  const platform::TimeOfDay now = clock.timeOfDay();
  // Seconds since the epoch modulo a day give the UTC time of day, comparable only because the
  // zone is UTC0.
  const long long beforeMs =
      static_cast<long long>(before.tv_sec % 86400) * 1000 + before.tv_nsec / 1'000'000;
  const long long nowMs = static_cast<long long>(secondOfDay(now)) * 1000 + now.millisecond;
  const long long elapsed = ((nowMs - beforeMs) % 86'400'000 + 86'400'000) % 86'400'000;
  EXPECT_LT(elapsed, 1000);
}

}  // namespace
}  // namespace posix_test
