// Tap tempo, step by step.
#include "tempo/tap_tempo.h"

#include <cstdlib>

#include "base/numbers.h"
#include "platform/desktop_services.h"

namespace tempo {
namespace {

// Works out a tempo from successive taps without keeping any state: TapTime places a tap within
// its minute, and Tap takes the state the previous tap returned and hands back the next. Each new
// gap is averaged with the smoothed interval so far, and the tempo shown lies midway between the
// run's extremes.
constexpr std::int32_t RunBreakMs = 1000;
constexpr std::int64_t MinuteMs = 60000;
constexpr std::int32_t TimeBits = 0xFFFF;
constexpr int IntervalShift = 16;
constexpr std::int32_t NoInterval = 0;
// TapBpmMin and TapBpmMax when a run starts: any tempo replaces them.
constexpr std::int32_t StartBpmMin = 1000;
constexpr std::int32_t StartBpmMax = 0;

std::int32_t lastTapTime(std::int32_t tag) {
  return tag & TimeBits;
}

std::int32_t smoothedInterval(std::int32_t tag) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(tag) >> IntervalShift);
}

}  // namespace

std::int32_t TapTime(const platform::TimeOfDay& now, std::int64_t agoMs) {
  // The remainder keeps the sign, so 200 ms into a minute less 500 ms gives -300, which becomes
  // 59700.
  const std::int64_t then = (now.second * 1000 + now.millisecond - agoMs) % MinuteMs;
  return static_cast<std::int32_t>(then < 0 ? then + MinuteMs : then);
}

TapResult Tap(const TapState& before, std::int32_t tapTime) {
  if (before.tag < 0) return {{tapTime, StartBpmMin, StartBpmMax}, std::nullopt};
  const std::int32_t gap = std::abs(tapTime - lastTapTime(before.tag));
  // The extremes are kept here; the next tap finds the negative tag and resets them.
  if (gap >= RunBreakMs) return {{NoTapRun, before.bpmMin, before.bpmMax}, std::nullopt};

  const std::int32_t previous = smoothedInterval(before.tag);
  const std::int32_t interval = previous == NoInterval ? gap : (previous + gap) / 2;
  // The interval stays below 1000, as both averaged values do, so the packed tag is never negative
  // and cannot be mistaken for NoTapRun.
  TapState after{tapTime + (interval << IntervalShift), before.bpmMin, before.bpmMax};
  if (interval == NoInterval) return {after, std::nullopt};

  // 60 / interval x 1000, as the beats per minute of this tap.
  const long double bpm = 60 / static_cast<long double>(interval) * 1000;
  // Both tests apply to a run's first tempo: a gap of 500 ms sets both extremes to 120. A gap of
  // 480 ms then smooths to 490, about 122.4 BPM, which raises only the maximum to 122, and 121 is
  // shown.
  if (after.bpmMin > bpm) after.bpmMin = base::roundHalfEven(bpm);
  if (after.bpmMax < bpm) after.bpmMax = base::roundHalfEven(bpm);
  const std::int32_t shown = base::roundHalfEven((after.bpmMin + after.bpmMax) * 0.5L);
  return {after, shown};
}

}  // namespace tempo
