// The Linux host's clock: milliseconds since start on SDL's performance counter.
#pragma once

#include <cstdint>

#include "ui/host.h"

namespace sdl {

class Clock final : public ui::Clock {
 public:
  Clock();
  std::int64_t nowMs() override;
  // The same moment with its fraction, for waits that must not end early.
  double preciseNowMs() const;

 private:
  std::uint64_t start_ = 0;
  double ticksPerMs_ = 1.0;
};

// The wait until the next timer deadline in whole milliseconds, rounded up so that the loop
// never wakes before it (0 when it has passed); -1 (wait for events only) when no timer runs.
int waitTimeoutMs(std::int64_t deadlineMs, double nowMs);

}  // namespace sdl
