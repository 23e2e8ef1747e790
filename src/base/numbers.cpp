// Number texts with exact decimal rounding, independent of the C library's locale and printf.
#include "base/numbers.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

#include "base/big_uint.h"
#include "base/errors.h"

namespace base {

static_assert(std::numeric_limits<long double>::digits == 64,
              "rates, positions and tempos need the 64-bit mantissa of x87 extended precision");

namespace {

// |value| = 0.d1d2d3... x 10^point, no trailing zeros in digits; no digits for zero.
struct Decimal {
  std::string digits;
  int point = 0;
};

// The significant digits of general notation.
constexpr int GeneralDigits = 15;

void stripTrailingZeros(std::string& digits) {
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
}

// |value| = mantissa x 2^binaryExponent with an odd mantissa, for a finite value other than 0.
struct Binary {
  std::uint64_t mantissa = 0;
  int binaryExponent = 0;
};

Binary oddBinary(long double value) {
  int exponent = 0;
  const long double fraction = std::frexp(std::fabs(value), &exponent);
  Binary b{static_cast<std::uint64_t>(std::ldexp(fraction, 64)), exponent - 64};
  while ((b.mantissa & 1u) == 0) {
    b.mantissa >>= 1;
    ++b.binaryExponent;
  }
  return b;
}

// A value with at most this many bits after the binary point has its fraction digits made one
// by one in 64 bits: the fraction times 10 stays below 2^64.
constexpr int ShortFractionBits = 60;

// The exact decimal expansion of whole part and short fraction, in 64-bit arithmetic.
Decimal shortDecimal(const Binary& b) {
  const int fractionBits = std::max(0, -b.binaryExponent);
  const std::uint64_t whole =
      b.binaryExponent >= 0 ? b.mantissa << b.binaryExponent : b.mantissa >> fractionBits;
  const std::uint64_t mask = (std::uint64_t{1} << fractionBits) - 1;
  Decimal d;
  if (whole != 0) d.digits = std::to_string(whole);
  d.point = static_cast<int>(d.digits.size());
  for (std::uint64_t fraction = b.mantissa & mask; fraction != 0; fraction &= mask) {
    fraction *= 10;
    const auto digit = static_cast<char>('0' + (fraction >> fractionBits));
    if (d.digits.empty() && digit == '0') {
      --d.point;
    } else {
      d.digits += digit;
    }
  }
  stripTrailingZeros(d.digits);
  return d;
}

bool isShort(const Binary& b) {
  const int bits = 64 - std::countl_zero(b.mantissa);
  return b.binaryExponent >= -ShortFractionBits && bits + b.binaryExponent <= 64;
}

// The first `count` significant digits of a finite value's magnitude, cut off, not rounded:
// all that rounding to fewer digits needs. Found with one division, instead of expanding all
// of a value's digits, which run to thousands at the ends of the range.
Decimal leadingDecimal(long double value, int count) {
  Decimal d;
  if (value == 0) return d;
  // A value of few bits has all its digits made in 64 bits; missing digits are zeros.
  if (const Binary b = oddBinary(value); isShort(b)) {
    d = shortDecimal(b);
    if (static_cast<int>(d.digits.size()) > count) d.digits.resize(static_cast<std::size_t>(count));
    stripTrailingZeros(d.digits);
    return d;
  }
  int exponent = 0;
  const long double fraction = std::frexp(std::fabs(value), &exponent);
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
  const int binaryExponent = exponent - 64;
  // |value| lies in [10^(point-1), 10^point); the estimate may be one off, which the number
  // of digits found tells.
  d.point = static_cast<int>(std::floor(std::log10(std::fabs(value)))) + 1;
  for (;;) {
    // floor(|value| * 10^(count - point)) = floor(mantissa * 2^binaryExponent * 10^scale)
    BigUint numerator(mantissa);
    BigUint denominator(1);
    if (binaryExponent >= 0) {
      numerator.shiftLeft(binaryExponent);
    } else {
      denominator.shiftLeft(-binaryExponent);
    }
    const int scale = count - d.point;
    if (scale >= 0) {
      numerator.multiply(BigUint::powerOfTen(scale));
    } else {
      denominator.multiply(BigUint::powerOfTen(-scale));
    }
    d.digits = numerator.divide(denominator).toDigits();
    const int found = static_cast<int>(d.digits.size());
    if (found == count) break;
    d.point += found < count ? -1 : 1;
  }
  stripTrailingZeros(d.digits);
  return d;
}

// Keeps the first `keep` digits, rounding to nearest with ties away from zero.
void roundDigits(Decimal& d, int keep) {
  if (keep >= static_cast<int>(d.digits.size())) return;
  if (keep < 0) {
    d.digits.clear();
    return;
  }
  const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
  d.digits.resize(static_cast<std::size_t>(keep));
  if (up) {
    auto i = d.digits.size();
    while (i > 0 && d.digits[i - 1] == '9') d.digits[--i] = '0';
    if (i == 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.point;
    } else {
      ++d.digits[i - 1];
    }
  }
  stripTrailingZeros(d.digits);
}

// Compares magnitudes: negative, 0 or positive. Digits carry no trailing zeros, so at the same
// point the digit strings compare as the values do.
int compareDecimals(const Decimal& a, const Decimal& b) {
  if (a.digits.empty() || b.digits.empty()) {
    return (a.digits.empty() ? 0 : 1) - (b.digits.empty() ? 0 : 1);
  }
  if (a.point != b.point) return a.point < b.point ? -1 : 1;
  return a.digits.compare(b.digits);
}

// Whether a magnitude of at most `keep` digits lies beyond the largest extended value,
// 1.18973149535723176502E+4932: its first keep + 1 digits tell, and only magnitudes of its
// order need them.
bool beyondTheLargest(const Decimal& d, int keep) {
  constexpr int LargestPoint = 4933;
  if (d.point < LargestPoint) return false;
  return compareDecimals(d, leadingDecimal(std::numeric_limits<long double>::max(), keep + 1)) > 0;
}

// Keeps the first `keep` digits as roundDigits does, but toward zero where rounding up would
// pass the largest extended value: a text beyond it would not read back.
void roundDigitsInRange(Decimal& d, int keep) {
  Decimal rounded = d;
  roundDigits(rounded, keep);
  if (beyondTheLargest(rounded, keep)) {
    d.digits.resize(static_cast<std::size_t>(std::max(0, keep)));
    stripTrailingZeros(d.digits);
  } else {
    d = std::move(rounded);
  }
}

std::string specialText(long double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

char digitAt(const Decimal& d, int index) {
  return index >= 0 && index < static_cast<int>(d.digits.size())
             ? d.digits[static_cast<std::size_t>(index)]
             : '0';
}

// d,dddE+x: the significant digits with one before the separator.
std::string exponentText(const Decimal& d, bool negative, char separator) {
  std::string text = negative ? "-" : "";
  text += d.digits.front();
  if (d.digits.size() > 1) {
    text += separator;
    text += d.digits.substr(1);
  }
  const int exponent = d.point - 1;
  text += exponent < 0 ? "E-" : "E+";
  text += std::to_string(std::abs(exponent));
  return text;
}

// The digits laid out with `decimals` places after the separator.
std::string positionalText(const Decimal& d, bool negative, char separator, int decimals) {
  std::string text = negative ? "-" : "";
  if (d.point <= 0) {
    text += '0';
  } else {
    for (int i = 0; i < d.point; ++i) text += digitAt(d, i);
  }
  if (decimals > 0) {
    text += separator;
    for (int i = 0; i < decimals; ++i) text += digitAt(d, d.point + i);
  }
  return text;
}

std::string_view trimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// digits x 10^exponent, correctly rounded (ties to even) to the 64-bit mantissa.
long double decimalToBinary(const std::string& digits, int exponent) {
  BigUint numerator = BigUint::fromDigits(digits);
  BigUint denominator(1);
  if (exponent >= 0) {
    numerator.multiply(BigUint::powerOfTen(exponent));
  } else {
    denominator = BigUint::powerOfTen(-exponent);
  }
  // Scale so that the quotient has 66 or 67 bits: 64 kept, a rounding bit and more.
  const int scale = 66 - (numerator.bitLength() - denominator.bitLength());
  if (scale > 0) {
    numerator.shiftLeft(scale);
  } else {
    denominator.shiftLeft(-scale);
  }
  const BigUint quotient = numerator.divide(denominator);
  const int bits = quotient.bitLength();
  std::uint64_t mantissa = 0;
  for (int i = bits - 1; i >= bits - 64; --i)
    mantissa = mantissa << 1 | (quotient.bit(i) ? 1u : 0u);
  const bool roundBit = quotient.bit(bits - 65);
  bool sticky = !numerator.isZero();
  for (int i = bits - 66; i >= 0 && !sticky; --i) sticky = quotient.bit(i);
  int binaryExponent = bits - 64 - scale;
  if (roundBit && (sticky || (mantissa & 1u) != 0)) {
    ++mantissa;
    if (mantissa == 0) {
      mantissa = std::uint64_t{1} << 63;
      ++binaryExponent;
    }
  }
  return std::ldexp(static_cast<long double>(mantissa), binaryExponent);
}

// Up to 19 digits are a whole number below 2^64, and 10^n up to 10^27 has an odd part 5^n below
// 2^64: both are exact in extended precision, and one multiplication or division of them is
// the correctly rounded (ties to even) value itself, without the big-number arithmetic.
constexpr std::size_t ExactDigits = 19;
constexpr int ExactPowerOfTen = 27;

bool exactInOneStep(const std::string& digits, int exponent) {
  return digits.size() <= ExactDigits && exponent >= -ExactPowerOfTen &&
         exponent <= ExactPowerOfTen;
}

long double oneStepToBinary(const std::string& digits, int exponent) {
  std::uint64_t whole = 0;
  for (const char digit : digits) whole = whole * 10 + static_cast<std::uint64_t>(digit - '0');
  long double power = 1;
  for (int i = 0; i < std::abs(exponent); ++i) power *= 10;
  const auto value = static_cast<long double>(whole);
  return exponent < 0 ? value / power : value * power;
}

}  // namespace

std::int32_t roundHalfEven(long double value) {
  if (!std::isfinite(value)) throw InvalidFloatOp();
  const long double below = std::floor(value);
  const long double fraction = value - below;
  long double rounded = below;
  if (fraction > 0.5L || (fraction == 0.5L && std::fmod(below, 2.0L) != 0)) rounded = below + 1;
  if (rounded < -2147483648.0L || rounded > 2147483647.0L) throw InvalidFloatOp();
  return static_cast<std::int32_t>(rounded);
}

std::string formatFixed(long double value, int decimals, char separator, int precision) {
  if (!std::isfinite(value)) return specialText(value);
  decimals = std::max(0, decimals);
  precision = std::max(1, precision);
  Decimal d = leadingDecimal(value, precision + 1);
  roundDigitsInRange(d, precision);
  const bool negative = std::signbit(value);
  if (d.point > precision) return exponentText(d, negative, separator);
  roundDigitsInRange(d, d.point + decimals);
  return positionalText(d, negative && !d.digits.empty(), separator, decimals);
}

std::string formatGeneral(long double value, char separator) {
  if (!std::isfinite(value)) return specialText(value);
  Decimal d = leadingDecimal(value, GeneralDigits + 1);
  roundDigitsInRange(d, GeneralDigits);
  if (d.digits.empty()) return "0";
  const bool negative = std::signbit(value);
  const int exponent = d.point - 1;
  if (exponent < -5 || exponent >= 15) return exponentText(d, negative, separator);
  const int decimals = std::max(0, static_cast<int>(d.digits.size()) - d.point);
  return positionalText(d, negative, separator, decimals);
}

namespace {

// A number text as written: its sign, its digits and the power of ten they are scaled by.
struct WrittenNumber {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

// The exponent after an 'e' or 'E' at `i`, which moves past it; saturates far beyond any finite
// extended value. `text` is the whole text, for the error.
int writtenExponent(std::string_view s, std::size_t& i, std::string_view text) {
  ++i;
  const bool negative = i < s.size() && s[i] == '-';
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  int written = 0;
  bool anyDigit = false;
  for (; i < s.size() && isDigit(s[i]); ++i, anyDigit = true) {
    written = std::min(written * 10 + (s[i] - '0'), 1000000);
  }
  if (!anyDigit) throw ConversionError(std::string(text));
  return negative ? -written : written;
}

WrittenNumber writtenNumber(std::string_view text, char separator) {
  const std::string_view s = trimBlanks(text);
  WrittenNumber number;
  std::size_t i = 0;
  number.negative = i < s.size() && s[i] == '-';
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  bool anyDigit = false;
  for (; i < s.size() && isDigit(s[i]); ++i, anyDigit = true) number.digits += s[i];
  if (i < s.size() && s[i] == separator) {
    for (++i; i < s.size() && isDigit(s[i]); ++i, anyDigit = true) {
      number.digits += s[i];
      --number.exponent;
    }
  }
  if (!anyDigit) throw ConversionError(std::string(text));
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) number.exponent += writtenExponent(s, i, text);
  if (i != s.size()) throw ConversionError(std::string(text));
  return number;
}

}  // namespace

long double parseNumber(std::string_view text, char separator) {
  WrittenNumber number = writtenNumber(text, separator);
  const bool negative = number.negative;
  std::string& digits = number.digits;
  const int exponent = number.exponent;
  const auto firstNonZero = digits.find_first_not_of('0');
  if (firstNonZero == std::string::npos) return negative ? -0.0L : 0.0L;
  digits.erase(0, firstNonZero);
  if (exactInOneStep(digits, exponent)) {
    const long double magnitude = oneStepToBinary(digits, exponent);
    return negative ? -magnitude : magnitude;
  }
  const auto significant = static_cast<int>(digits.size());
  // Magnitudes outside the extended range: 10^4933 overflows, below 10^-4951 is zero.
  if (significant + exponent > 4933) throw ConversionError(std::string(text));
  if (significant + exponent < -4960) return negative ? -0.0L : 0.0L;
  const long double magnitude = decimalToBinary(digits, exponent);
  if (std::isinf(magnitude)) throw ConversionError(std::string(text));
  return negative ? -magnitude : magnitude;
}

std::int32_t parseInteger(std::string_view text) {
  const std::string_view s = trimBlanks(text);
  std::size_t i = 0;
  const bool negative = i < s.size() && s[i] == '-';
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  if (i == s.size()) throw ConversionError(std::string(text));
  std::int64_t magnitude = 0;
  for (; i < s.size(); ++i) {
    if (!isDigit(s[i])) throw ConversionError(std::string(text));
    magnitude = magnitude * 10 + (s[i] - '0');
    if (magnitude > std::int64_t{2147483648}) throw ConversionError(std::string(text));
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<std::int32_t>::max()) throw ConversionError(std::string(text));
  return static_cast<std::int32_t>(value);
}

}  // namespace base
