// Where a fader's hardware value places its knob, and the soft takeover: a knob whose place
// differs from the hardware's waits until the hardware has passed it.
#pragma once

#include <optional>

namespace midi {

// The highest value of a fader's control change, and of a pitch bend's 14 bits.
constexpr int FaderTop = 127;
constexpr int BendTop = 16383;

// The knob's place for a value 0 to `top` on a track from `at0` (value 0) to `atTop`, either
// way round: each step of the hardware moves the knob by the track's length / top, rounded.
int PlaceFor(int value, int at0, int atTop, int top = FaderTop);

// One fader's takeover. The knob follows once the hardware asks for its place or crosses it;
// it stops following when something else (the mouse, a match) moved the knob since.
class SoftTakeover {
 public:
  // Whether the knob, now at `knob`, goes to `wanted`, the hardware's new place.
  bool follows(int knob, int wanted);

 private:
  bool engaged_ = false;
  std::optional<int> hardware_;  // the place the hardware last asked for
  std::optional<int> placed_;    // where the hardware last put the knob
};

}  // namespace midi
