// Tap tempo: the tempo of a run of clicks in time with the beat. A pure function of the tap
// state and the time of the tap.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/forward.h"

namespace tempo {

// A counter's Tag when no run is under way.
constexpr std::int32_t NoTapRun = -1;

// What a tap reads and writes: the counter's Tag (NoTapRun, or the last tap's time in bits
// 0-15 and the smoothed interval in ms in bits 16-31, 0 = none yet) and TapBpmMin and
// TapBpmMax, the slowest and fastest whole tempo of the run, which both counters share.
struct TapState {
  std::int32_t tag = NoTapRun;
  std::int32_t bpmMin = 0;
  std::int32_t bpmMax = 0;

  friend bool operator==(const TapState&, const TapState&) = default;
};

struct TapResult {
  TapState state;
  std::optional<std::int32_t> shown;  // the whole tempo to show; none: nothing is shown

  friend bool operator==(const TapResult&, const TapResult&) = default;
};

// Seconds x 1000 + milliseconds of the time of day `agoMs` ms before `now`: 0 up to 59999, the
// minute plays no part.
std::int32_t TapTime(const platform::TimeOfDay& now, std::int64_t agoMs);

// A tap at `tapTime`. The first of a run starts it; a gap of 1000 ms or more ends the run
// without starting one; any other gap, averaged with the run's smoothed interval, gives a
// per-tap tempo, and the midpoint of the run's slowest and fastest is shown. A gap that
// averages to 0 ms (two taps read at the same time) gives no tempo: the run goes on from it.
TapResult Tap(const TapState& before, std::int32_t tapTime);

}  // namespace tempo
