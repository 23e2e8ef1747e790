// BPM numbers and texts.
#include "tempo/bpm_values.h"

#include <charconv>

#include "base/numbers.h"

namespace tempo {
namespace {

// Converts between BPM numbers and their texts, computes the BPM a following deck needs and parses
// a BPM range. Typed text passes through TypedBpm into EnteredBpm, which rounds and limits it,
// whereas ReadBpm returns a caption's number as it stands. The functions keep no state.
constexpr int BpmDecimals = 3;
constexpr int BpmPrecision = 7;
constexpr long double Thousand = 1000;
constexpr long double Thousandth = 0.001L;

}  // namespace

long double ReadBpm(std::string_view caption, char separator) {
  return base::parseNumber(caption, separator);
}

std::string BpmText(long double bpm, char separator) {
  return base::formatFixed(bpm, BpmDecimals, separator, BpmPrecision);
}

float TypedBpm(std::string_view text, char separator) {
  return EnteredBpm(base::parseNumber(text, separator));
}

float EnteredBpm(long double value) {
  // Rounds to thousandths before the limits apply: 120.4567 becomes 120457 thousandths, then
  // 120.457.
  float bpm = static_cast<float>(base::roundHalfEven(value * Thousand) * Thousandth);
  if (bpm < LowestTypedBpm) bpm = LowestTypedBpm;
  if (bpm > HighestTypedBpm) bpm = HighestTypedBpm;
  return bpm;
}

long double FollowedBpm(long double lockedBpm, std::int32_t lockedRatio,
                        std::int32_t followingRatio) {
  // Keeps BPM times ratio equal on both decks: 120 at 1050 against 1000 gives 126. The following
  // ratio must not be zero.
  return lockedBpm * (static_cast<long double>(lockedRatio) / followingRatio);
}

std::optional<BpmRange> ParsedBpmRange(std::string_view text) {
  const std::size_t dash = text.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const auto number = [](std::string_view part) -> std::optional<double> {
    double value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (part.empty() || error != std::errc{} || end != part.data() + part.size())
      return std::nullopt;
    return value;
  };
  const auto lowest = number(text.substr(0, dash));
  const auto highest = number(text.substr(dash + 1));
  // The top must be at least double the bottom: "60-180" passes, "90-170" does not.
  if (!lowest || !highest || *lowest < 1 || *highest < 2 * *lowest || *highest > 999)
    return std::nullopt;
  return BpmRange{*lowest, *highest};
}

}  // namespace tempo
