// The options dialog's steps and OK's checks of the typed texts.
#include "settings/option_values.h"

#include <array>
#include <cmath>
#include <utility>

#include "base/numbers.h"

namespace settings {
namespace {

using TextStep = std::pair<const char*, const char*>;

// Tested one after the other on the text as it then stands; the order makes one press move one
// step.
constexpr std::array<TextStep, 4> RangeStepsUp{
    {{"24", "48"}, {"12", "24"}, {"6", "12"}, {"3", "6"}}};
// The smallest pair comes first here: "48" meets its pair last and becomes "24", with no later
// pair to match. In the order of the upward table it would fall through to "3".
constexpr std::array<TextStep, 4> RangeStepsDown{
    {{"6", "3"}, {"12", "6"}, {"24", "12"}, {"48", "24"}}};

constexpr long double FactorStep = 0.05L;
// Keeps 1.05 from stepping to 1.00, below what OK accepts, while 1.10 still steps to 1.05.
constexpr long double LowestFactorToStepDown = 1.06L;

}  // namespace

bool allowedPitchRange(long double range) {
  // The truncation test refuses fractions such as 6.5. Infinity passes that test but fails the
  // upper bound, and NaN fails already at the equality.
  return range == std::trunc(range) && range >= LowestPitchRange && range <= HighestPitchRange;
}

bool allowedSpeedFactor(double factor) {
  return factor >= LowestSpeedFactor && factor <= HighestSpeedFactor;
}

std::string steppedRangeText(std::string text, ui::UpDownDirection direction) {
  const auto& steps = direction == ui::UpDownDirection::Up ? RangeStepsUp : RangeStepsDown;
  for (const auto& [from, to] : steps)
    if (text == from) text = to;
  return text;
}

double steppedSpeedFactor(double factor, ui::UpDownDirection direction) {
  if (direction == ui::UpDownDirection::Up) {
    // The bound is tested before the step: 1.95 moves to 2.00, and 2.00 stays.
    if (factor < HighestSpeedFactor) factor = static_cast<double>(factor + FactorStep);
  } else if (factor > LowestFactorToStepDown) {
    factor = static_cast<double>(factor - FactorStep);
  }
  return factor;
}

double numberFromText(const std::string& text, char separator) {
  return static_cast<double>(base::parseNumber(text, separator));
}

std::uint8_t pitchRangeFromText(const std::string& text, char separator) {
  const long double range = base::parseNumber(text, separator);
  if (!allowedPitchRange(range)) {
    throw SettingRefused("Range (Halftones) must be a whole number from " +
                         std::to_string(LowestPitchRange) + " to " +
                         std::to_string(HighestPitchRange) + ", not '" + text + "'");
  }
  // The check must come before this cast: a whole number from 3 to 48 fits 8 bits without loss.
  return static_cast<std::uint8_t>(range);
}

double speedFactorFromText(const std::string& text, char separator) {
  const double factor = numberFromText(text, separator);
  // Checks the value already rounded to 64 bits, the same one that is returned and stored.
  if (!allowedSpeedFactor(factor)) {
    throw SettingRefused(
        "Speedfactor must be a number from " + base::formatFixed(LowestSpeedFactor, 2, separator) +
        " to " + base::formatFixed(HighestSpeedFactor, 2, separator) + ", not '" + text + "'");
  }
  return factor;
}

}  // namespace settings
