// The arithmetic of the pitch nudges.
#include "tempo/pitch_step.h"

#include "base/numbers.h"

namespace tempo {
namespace {

constexpr int StepScale = 300;            // position units per increment and half-tone
constexpr long double Hundredth = 0.01L;  // per cent to a ratio
constexpr long double RatioScale = NormalRatio;

// Only the limit ahead counts: a position the match left beyond the span steps back towards it.
bool withinLimit(std::int64_t moved, std::int32_t step) {
  if (step < 0) return moved >= LowestStepPosition;
  if (step > 0) return moved <= HighestStepPosition;
  return false;
}

// The rest of a step, from the position it reached or kept; none for a ratio of zero or below.
std::optional<DeckPitch> PositionPitch(std::int32_t position, std::uint8_t pitchRange,
                                       char separator) {
  const float percentage = PositionPercentage(position, pitchRange);
  const std::int32_t ratio = base::roundHalfEven(Hundredth * percentage * RatioScale + RatioScale);
  if (ratio <= 0) return std::nullopt;
  return DeckPitch{.ratio = ratio,
                   .knobTop = OnTrack(RatioToKnob(ratio, pitchRange)),
                   .position = position,
                   .text = PitchText(percentage, separator)};
}

}  // namespace

std::int32_t StepSize(int increment, std::uint8_t pitchRange, NudgeDirection direction) {
  const std::int32_t size =
      base::roundHalfEven(static_cast<long double>(increment * StepScale) / pitchRange);
  return direction == NudgeDirection::Faster ? size : -size;
}

std::optional<DeckPitch> SteppedPitch(std::int32_t position, std::int32_t step,
                                      std::uint8_t pitchRange, char separator) {
  // Taken in 64 bits: a position the match wrote beyond the span cannot wrap round.
  const std::int64_t moved = std::int64_t{position} + step;
  if (withinLimit(moved, step)) {
    if (auto pitch = PositionPitch(static_cast<std::int32_t>(moved), pitchRange, separator))
      return pitch;
  }
  return PositionPitch(position, pitchRange, separator);
}

std::int32_t BentRatio(std::int32_t ratio, double speedFactor, NudgeDirection direction) {
  const long double factor = speedFactor;
  return base::roundHalfEven(direction == NudgeDirection::Faster ? ratio * factor : ratio / factor);
}

}  // namespace tempo
