// The arithmetic of the pitch nudges: the step size, the pitch one step leaves and the ratio a
// held bend plays. Pure functions in extended precision; Round is base::roundHalfEven.
#pragma once

#include <cstdint>
#include <optional>

#include "tempo/pitch_mapping.h"

namespace tempo {

// Which way a nudge button moves the rate: the faster buttons up, the slower buttons down.
enum class NudgeDirection : std::uint8_t { Faster, Slower };

// The limits of the pitch position for steps: a step that would pass the limit ahead of it is
// not made at all, there is no partial step up to it.
constexpr std::int32_t LowestStepPosition = -124999;
constexpr std::int32_t HighestStepPosition = 124999;

// The step in pitch-position units for the key increment (1 to 10) and the range:
// Round(increment x 300 / PitchRange), the product whole, the division in extended precision,
// negative for the slower buttons. A step moves the percentage by increment / 100 percentage
// points, up to that rounding.
std::int32_t StepSize(int increment, std::uint8_t pitchRange, NudgeDirection direction);

// The pitch a step of `step` units leaves from `position`: the step is made unless it would
// pass the limit ahead or give a ratio of zero or below; the rest comes from the position so
// reached (or kept): percentage = (PitchRange x position) x (1/30000) in single precision,
// ratio = Round(0.01 x percentage x 65536 + 65536), the knob of the ratio held on the track,
// the text of the percentage. None when even the kept position gives no ratio above zero, as a
// position stored at a narrower range can at a wider one.
std::optional<DeckPitch> SteppedPitch(std::int32_t position, std::int32_t step,
                                      std::uint8_t pitchRange, char separator);

// The ratio a held bend sends: Round(ratio x factor) faster, Round(ratio / factor) slower.
std::int32_t BentRatio(std::int32_t ratio, double speedFactor, NudgeDirection direction);

}  // namespace tempo
