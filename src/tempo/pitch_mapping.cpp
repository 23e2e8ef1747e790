// The pitch mapping's arithmetic, in the order of its description.
#include "tempo/pitch_mapping.h"

#include <algorithm>
#include <limits>

#include "base/errors.h"
#include "base/numbers.h"

namespace tempo {

// Where long double has another mantissa the build stops here, because ratios and positions near a
// tie could round differently.
static_assert(std::numeric_limits<long double>::digits == 64,
              "the pitch mapping needs the 64-bit mantissa of x87 extended precision");

namespace {

// Extended constants, folded by the compiler in the target's long double.
constexpr long double OneFiftyNinth = 1.0L / 59;
constexpr long double OneTwentyFourth = 1.0L / 24;
constexpr long double OneThirtyThousandth = 1.0L / 30000;
constexpr long double RatioUnit = 1.0L / NormalRatio;  // 2^-16
constexpr long double PositionScale = 30000;           // positions per PitchRange per cent
constexpr std::uint8_t WidestRange = 48;
constexpr float WidestRangeFactor = 3;
constexpr int PercentDecimals = 2;
// The percentage is a single-precision value: seven significant digits before the decimals.
constexpr int PercentPrecision = 7;

}  // namespace

// Range 24 gives 1 and range 12 gives 0.5. Range 48 would give 2 by the product, but its fixed 3
// makes the top end of the track four times normal speed.
float RangeFactor(std::uint8_t pitchRange) {
  if (pitchRange == WidestRange) return WidestRangeFactor;
  return static_cast<float>(pitchRange * OneTwentyFourth);
}

// At range 12 the top end, 67, gives 1.5 x 65536 = 98304, and the bottom end, 185, gives 65536 /
// 1.5, rounded to 43691. The reciprocal keeps the ratio above zero below the centre, however wide
// the range.
std::int32_t KnobToRatio(int top, std::uint8_t pitchRange) {
  const long double k = RangeFactor(pitchRange);
  if (top < CentreTop) {
    return base::roundHalfEven((1 + (CentreTop - top) * OneFiftyNinth * k) * NormalRatio);
  }
  if (top > CentreTop) {
    return base::roundHalfEven(NormalRatio / (1 + (top - CentreTop) * OneFiftyNinth * k));
  }
  return NormalRatio;
}

// The inverse of KnobToRatio, to the nearest pixel. `h` is the height above the track's bottom: at
// range 12 the ratio 98304 gives h = 118 and so Top 67, while the normal ratio keeps h = 59 and
// Top 126.
int RatioToKnob(std::int32_t ratio, std::uint8_t pitchRange) {
  if (ratio <= 0) throw base::InvalidFloatOp();
  const long double k = RangeFactor(pitchRange);
  std::int32_t h = HalfTrack;
  if (ratio > NormalRatio) {
    h = base::roundHalfEven((ratio * RatioUnit - 1) / k * HalfTrack + HalfTrack);
  } else if (ratio < NormalRatio) {
    h = base::roundHalfEven(HalfTrack -
                            (static_cast<long double>(NormalRatio) / ratio - 1) / k * HalfTrack);
  }
  return TrackBottom - h;
}

int OnTrack(int top) {
  return std::clamp(top, TrackTop, TrackBottom);
}

float PitchPercentage(std::int32_t ratio) {
  return static_cast<float>((ratio * RatioUnit - 1) * 100);
}

std::int32_t PitchPosition(long double percentage, std::uint8_t pitchRange) {
  // At range 24, 100 per cent gives 100 x 30000 / 24 = 125000, and PositionPercentage turns that
  // back into 100.
  return base::roundHalfEven(percentage * PositionScale / pitchRange);
}

float PositionPercentage(std::int32_t position, std::uint8_t pitchRange) {
  const std::int64_t product = std::int64_t{position} * pitchRange;
  return static_cast<float>(product * OneThirtyThousandth);
}

std::string PitchText(float percentage, char separator) {
  return base::formatFixed(percentage, PercentDecimals, separator, PercentPrecision);
}

DeckPitch FaderPitch(int top, std::uint8_t pitchRange, char separator) {
  // Percentage, position and text come from the rounded ratio, not from the pixel, so they
  // describe the rate that is sent. Top 125 at range 12 gives the ratio 66091, about 0.847 per
  // cent, the position 2117 and a text of 0.85 with the locale's separator. `top` is not limited
  // here; Place does that first.
  const std::int32_t ratio = KnobToRatio(top, pitchRange);
  const float percentage = PitchPercentage(ratio);
  return {.ratio = ratio,
          .knobTop = top,
          .position = PitchPosition(percentage, pitchRange),
          .text = PitchText(percentage, separator)};
}

}  // namespace tempo
