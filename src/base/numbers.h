// Number texts with the locale's decimal separator, and the console's rounding.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace base {

// Round to nearest, ties to even, into a signed 32-bit integer; InvalidFloatOp when the value
// is not finite or does not fit.
std::int32_t roundHalfEven(long double value);

// Fixed notation with exactly `decimals` decimals ("100,000" for 100 with 3 decimals and ',').
// The value is first rounded to `precision` significant digits, then to the decimals, each
// time to nearest with ties away from zero on the exact decimal value; a value with more whole
// digits than `precision` is shown in exponent form instead. NaN and infinities show as
// "NAN", "INF" and "-INF". Both notations round toward zero instead where rounding up would
// pass the largest extended value, so that every text they write reads back.
std::string formatFixed(long double value, int decimals, char separator, int precision = 18);

// General notation with up to 15 significant digits and no trailing zeros ("1,05"); exponent
// form ("1,5E+20") when the exponent is below -5 or at least 15.
std::string formatGeneral(long double value, char separator);

// Reads a decimal number written with `separator` (blanks around it allowed, a sign, digits,
// an optional exponent); ConversionError on anything else, also on the other separator.
long double parseNumber(std::string_view text, char separator);

// Reads a whole decimal number (blanks around it allowed, a sign); ConversionError otherwise.
std::int32_t parseInteger(std::string_view text);

}  // namespace base
