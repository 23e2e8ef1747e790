// The host's monotonic clock in milliseconds, from the performance counter.
#include "win32/system_clock.h"

#include <windows.h>

namespace win32 {

SystemClock::SystemClock() {
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  if (frequency.QuadPart > 0) frequency_ = frequency.QuadPart;
}

std::int64_t SystemClock::nowMs() {
  LARGE_INTEGER count{};
  QueryPerformanceCounter(&count);
  // Split so the product cannot overflow on a counter of many days.
  const std::int64_t seconds = count.QuadPart / frequency_;
  const std::int64_t rest = count.QuadPart % frequency_;
  return seconds * 1000 + rest * 1000 / frequency_;
}

}  // namespace win32
