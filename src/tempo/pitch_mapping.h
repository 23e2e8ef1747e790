// The pitch mapping: knob positions, 16.16 rate ratios, the pitch percentage with its text and
// the pitch position, as the pitch fader, the pitch steps and the tempo match use them. Pure
// functions in extended precision; Round is base::roundHalfEven.
#pragma once

#include <cstdint>
#include <string>

namespace tempo {

constexpr std::int32_t NormalRatio = 0x10000;  // 16.16: normal speed

// The pitch knob's Top: the top end is the fastest.
constexpr int TrackTop = 67;
constexpr int CentreTop = 126;
constexpr int TrackBottom = 185;
constexpr int HalfTrack = CentreTop - TrackTop;  // 59 pixels each side

// The centred deck's fixed text, whatever the locale's separator.
constexpr const char* CentreText = "0,00";

// k of the mapping, in single precision: PitchRange x (1/24), but 3 for the range 48.
float RangeFactor(std::uint8_t pitchRange);

// The ratio of a knob position: linear in the ratio above the centre, in its reciprocal below.
std::int32_t KnobToRatio(int top, std::uint8_t pitchRange);

// The knob position of a ratio above zero (InvalidFloatOp for zero or below); ratios beyond
// the fader's ends give positions outside the track, which callers limit with OnTrack.
int RatioToKnob(std::int32_t ratio, std::uint8_t pitchRange);

// A knob position held within TrackTop..TrackBottom.
int OnTrack(int top);

// (ratio / 65536 - 1) x 100, stored in single precision.
float PitchPercentage(std::int32_t ratio);

// The pitch position of a percentage: Round(percentage x 30000 / PitchRange); one unit is
// PitchRange / 30000 per cent.
std::int32_t PitchPosition(long double percentage, std::uint8_t pitchRange);

// The percentage a pitch position stands for: (position x PitchRange) x (1/30000), the product
// taken whole (in 64 bits, so a position beyond the fader's ends cannot wrap), the result
// stored in single precision.
float PositionPercentage(std::int32_t position, std::uint8_t pitchRange);

// Fixed notation with two decimals and the locale's separator, a minus sign when negative and
// no sign otherwise ("12,71", "-0,42").
std::string PitchText(float percentage, char separator);

// A deck's pitch as the pitch fader, the steps and the match set it, all four together; the
// default is the centred deck.
struct DeckPitch {
  std::int32_t ratio = NormalRatio;  // PitchRatio1 / PitchRatio2, sent on channel parameter 4
  int knobTop = CentreTop;           // the pitch knob's Top
  std::int32_t position = 0;         // the pitch knob's Tag
  std::string text = CentreText;     // the pitch text

  friend bool operator==(const DeckPitch&, const DeckPitch&) = default;
};

// The pitch a drag gives the knob position `top` (on the track): the ratio of the position,
// the pitch position and text of the ratio's percentage. The position is written with the
// divisor every writer uses, PitchRange, at the range 48 as well.
DeckPitch FaderPitch(int top, std::uint8_t pitchRange, char separator);

}  // namespace tempo
