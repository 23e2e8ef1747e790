// A deck's BPM as its counter's caption holds it: read, written, typed and followed. Pure
// functions in extended precision.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tempo {

// The lowest and highest BPM the editor takes.
constexpr float LowestTypedBpm = 40;
constexpr float HighestTypedBpm = 999;

// The caption as a number with the locale's separator; ConversionError when it is none.
long double ReadBpm(std::string_view caption, char separator);

// Seven significant digits, then fixed notation with three decimals ("96,000").
std::string BpmText(long double bpm, char separator);

// A typed BPM: rounded to thousandths (ties to even) in single precision, held within
// LowestTypedBpm..HighestTypedBpm. ConversionError for a text that is not a number,
// InvalidFloatOp when its thousandfold does not fit 32 bits.
float TypedBpm(std::string_view text, char separator);
// The same for a value entered as a number.
float EnteredBpm(long double value);

// The BPM of a deck that follows a locked one, so that BPM x PitchRatio is the same for both:
// lockedBpm x (lockedRatio / followingRatio).
long double FollowedBpm(long double lockedBpm, std::int32_t lockedRatio,
                        std::int32_t followingRatio);

// The tempos a detected tempo is halved or doubled into, in BPM.
struct BpmRange {
  double lowest = 0;
  double highest = 0;
};

// What a range's text must be, for the message that refuses another.
constexpr std::string_view BpmRangeRule =
    "LOW-HIGH in BPM, HIGH at least twice LOW and at most 999, like 70-180";

// "LOW-HIGH" ('.' before decimals): a range of at least a factor of two, so that every tempo
// folds into it; none for a text that is not one (BpmRangeRule).
std::optional<BpmRange> ParsedBpmRange(std::string_view text);

}  // namespace tempo
