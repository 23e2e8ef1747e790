// What every fader drag of the mixer shares: the shift state compared whole, and the anchor.
#pragma once

#include <cstdint>

#include "ui/shift_state.h"

namespace mixer {

// A drag runs only while the left button is held and nothing else: no other button, no Shift,
// Ctrl or Alt, no double-click flag.
constexpr bool leftAlone(ui::ShiftState shift) {
  return shift == ui::ShiftState(ui::Shift::Left);
}

// The anchor of a drag that does not run.
constexpr std::int32_t Idle = -1;

// An idle anchor takes the mouse position inside the knob; a running drag keeps its own.
inline void arm(std::int32_t& anchor, int at) {
  if (anchor == Idle) anchor = at;
}

}  // namespace mixer
