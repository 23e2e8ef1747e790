// The fader's hardware place and its soft takeover.
#include "midi/takeover.h"

#include <algorithm>
#include <cstdlib>

#include "mixer/levels.h"

namespace midi {

// Scales a hardware value onto a fader's track, and lets the knob follow only once the hardware
// has reached or crossed it.
int PlaceFor(int value, int at0, int atTop, int top) {
  const int travel = mixer::roundedQuotient(std::abs(atTop - at0) * std::clamp(value, 0, top), top);
  return atTop >= at0 ? at0 + travel : at0 - travel;
}

bool SoftTakeover::follows(int knob, int wanted) {
  if (engaged_ && placed_ != knob) engaged_ = false;
  if (!engaged_) {
    const bool crossed =
        hardware_ && std::min(*hardware_, wanted) <= knob && knob <= std::max(*hardware_, wanted);
    engaged_ = wanted == knob || crossed;
  }
  // Kept even while the knob waits, because the next call tests the span between both places.
  hardware_ = wanted;
  if (engaged_) placed_ = wanted;
  return engaged_;
}

}  // namespace midi
