// The tempo match's arithmetic.
#include "tempo/pitch_match.h"

#include <cmath>
#include <string>

#include "base/numbers.h"

namespace tempo {
namespace {

constexpr long double RatioUnit = 1.0L / NormalRatio;  // 2^-16

std::string deckName(int deck) {
  return "deck " + std::to_string(deck);
}

// A BPM of zero or below (or not a number at all) can only come from a song file written
// elsewhere: with it there is no ratio to match.
void requireTempo(const MatchSide& side, char separator) {
  if (std::isfinite(side.bpm) && side.bpm > 0) return;
  throw MatchRefused("No tempo match: the BPM of " + deckName(side.deck) + " is " +
                     base::formatGeneral(side.bpm, separator));
}

void requirePlayable(const MatchSide& target, std::int32_t ratio) {
  if (ratio > 0) return;
  throw MatchRefused("No tempo match: " + deckName(target.deck) + " would play at the ratio " +
                     std::to_string(ratio));
}

// (ratio - 65536) x 100 is whole; it is taken in 64 bits so that no ratio wraps around.
long double matchedPercentage(std::int32_t ratio) {
  return (std::int64_t{ratio} - NormalRatio) * 100 * RatioUnit;
}

}  // namespace

DeckPitch MatchPitch(const MatchSide& target, const MatchSide& reference, std::uint8_t pitchRange,
                     char separator) {
  requireTempo(target, separator);
  requireTempo(reference, separator);
  const std::int32_t ratio = base::roundHalfEven(reference.bpm * (reference.ratio / target.bpm));
  requirePlayable(target, ratio);
  const std::int32_t position = PitchPosition(matchedPercentage(ratio), pitchRange);
  return {.ratio = ratio,
          .knobTop = OnTrack(RatioToKnob(ratio, pitchRange)),
          .position = position,
          .text = PitchText(PositionPercentage(position, pitchRange), separator)};
}

}  // namespace tempo
