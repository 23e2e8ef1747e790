// The local time of day from clock_gettime and localtime_r.
#include "posix/local_clock.h"

#include <time.h>

namespace posix {

platform::TimeOfDay LocalClock::timeOfDay() {
  constexpr long NanosecondsPerMillisecond = 1'000'000;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  ::localtime_r(&now.tv_sec, &local);
  return {local.tm_hour, local.tm_min, local.tm_sec,
          static_cast<int>(now.tv_nsec / NanosecondsPerMillisecond)};
}

}  // namespace posix
