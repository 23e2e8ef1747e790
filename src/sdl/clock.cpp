// The Linux host's clock and the event loop's waits.
#include "sdl/clock.h"

#include <SDL2/SDL_timer.h>

#include <cmath>
#include <limits>

namespace sdl {

// Measures milliseconds since construction on SDL's performance counter, and turns a deadline on
// that same scale into the timeout the host's event loop gives SDL_WaitEventTimeout.
Clock::Clock()
    : start_(SDL_GetPerformanceCounter()),
      ticksPerMs_(static_cast<double>(SDL_GetPerformanceFrequency()) / 1000.0) {}

std::int64_t Clock::nowMs() {
  return static_cast<std::int64_t>(std::floor(preciseNowMs()));
}

double Clock::preciseNowMs() const {
  return static_cast<double>(SDL_GetPerformanceCounter() - start_) / ticksPerMs_;
}

int waitTimeoutMs(std::int64_t deadlineMs, double nowMs) {
  if (deadlineMs == std::numeric_limits<std::int64_t>::max()) return -1;
  // With a deadline of 100 and 99.2 ms elapsed, 0.8 rounds up to 1; truncated to 0, the loop would
  // spin until the deadline.
  const double wait = std::ceil(static_cast<double>(deadlineMs) - nowMs);
  if (wait <= 0) return 0;
  if (wait >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(wait);
}

}  // namespace sdl
