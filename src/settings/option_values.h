// The options dialog's values: the steps its arrows make and the texts its OK accepts, as pure
// functions of their inputs.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "ui/controls.h"

namespace settings {

// The pitch range in half-tones OK accepts: a whole number from 3 to 48.
inline constexpr int LowestPitchRange = 3;
inline constexpr int HighestPitchRange = 48;
// The bend factor, 1.05 to 2.00. The lower bound is compared in extended precision, so the
// 64-bit 1.05 itself passes it.
inline constexpr long double LowestSpeedFactor = 1.05L;
inline constexpr double HighestSpeedFactor = 2.0;

bool allowedPitchRange(long double range);
bool allowedSpeedFactor(double factor);

// One step of the range text along 3, 6, 12, 24, 48 by exact comparison of the text; any other
// text, "48" going up and "3" going down stay as they are.
std::string steppedRangeText(std::string text, ui::UpDownDirection direction);

// One step of the bend factor by 0.05 in extended precision, stored back in 64 bits: up only
// below 2, down only above 1.06.
double steppedSpeedFactor(double factor, ui::UpDownDirection direction);

// A typed setting OK does not take; the message names the field and the values it allows.
class SettingRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A text as a number with the locale's separator, held in 64 bits; base::ConversionError when
// it is not a number.
double numberFromText(const std::string& text, char separator);

// OK's readings of the typed texts: base::ConversionError for a text that is not a number,
// SettingRefused for a number outside the allowed values.
std::uint8_t pitchRangeFromText(const std::string& text, char separator);
double speedFactorFromText(const std::string& text, char separator);

}  // namespace settings
