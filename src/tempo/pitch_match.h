// The tempo match's arithmetic: the pitch that gives a deck the other deck's BPM x PitchRatio.
// A pure function in extended precision.
#pragma once

#include <cstdint>
#include <stdexcept>

#include "tempo/pitch_mapping.h"

namespace tempo {

// A match that cannot be made: a BPM that is no tempo, or a rate the card cannot play. The
// message names the deck and the value.
class MatchRefused final : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One deck's side of a match.
struct MatchSide {
  int deck = 1;  // 1 or 2, for the refusal's message
  long double bpm = 0;
  std::int32_t ratio = NormalRatio;
};

// The target's pitch: ratio = Round(BPM_R x (ratio_R / BPM_T)), division first; the position
// of that ratio, not limited; the text from the rounded position; the knob on the track. The
// ratio itself is not limited. MatchRefused when a BPM is not finite or not above zero, or
// the ratio comes out below 1; InvalidFloatOp when the ratio or position does not fit 32 bits.
DeckPitch MatchPitch(const MatchSide& target, const MatchSide& reference, std::uint8_t pitchRange,
                     char separator);

}  // namespace tempo
