// The number texts on both decimal separators: arbitrary texts parsed, and arbitrary extended
// values formatted. A text that parses holds no other separator, and every value formatted
// parses back to one that formats to the same text, near the value; the rounding of values
// to integers agrees with the hardware's rounding to nearest even.
//
// Input: a byte of settings (bit 0 the separator ',' or '.', the rest the decimals of fixed
// notation), a byte of its significant digits, a range byte and ten bytes of an x87 extended
// value, then a text.
#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "base/errors.h"
#include "base/numbers.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"

namespace {

// Significant digits fixed notation is used with: the console's 7 and 18 among them. More
// than the 64-bit mantissa holds could not come back unchanged.
constexpr int MostDigits = 18;
// formatGeneral keeps 15 digits: a value comes back within half a unit of the 15th.
constexpr long double GeneralError = 5.1e-15L;

// Values lie within 2^±64 of 1, where the console's do, unless a range byte of WholeRange
// takes every exponent: the largest and the subnormal values, whose exact expansion into
// thousands of digits takes the formatting milliseconds. The values a text gives are held to
// the same range.
constexpr std::uint8_t WholeRange = 0xEE;
constexpr int Bias = 0x3FFF;
constexpr long double NarrowLimit = 0x1p64L;

bool inNarrowRange(long double value) {
  const long double magnitude = std::fabs(value);
  return magnitude == 0 || (magnitude >= 1 / NarrowLimit && magnitude <= NarrowLimit);
}

// An extended value from ten bytes, its integer bit set as a normal value has it (the
// encodings without it are no values the console computes).
long double extendedOf(fuzz::FuzzInput& input, bool wholeRange) {
  std::uint8_t bytes[10] = {};
  for (std::uint8_t& byte : bytes) byte = input.byte();
  const bool zero = std::all_of(bytes, bytes + 8, [](std::uint8_t b) { return b == 0; });
  if (!wholeRange) {
    const int exponent = zero ? 0 : Bias - 64 + bytes[8] % 128;
    bytes[8] = static_cast<std::uint8_t>(exponent & 0xFF);
    bytes[9] = static_cast<std::uint8_t>((bytes[9] & 0x80) | (exponent >> 8));
  }
  const bool normal = (bytes[8] | (bytes[9] & 0x7F)) != 0;
  bytes[7] = static_cast<std::uint8_t>(normal ? bytes[7] | 0x80 : bytes[7] & 0x7F);
  long double value = 0;
  std::memcpy(&value, bytes, sizeof bytes);
  return value;
}

// The value of a text the formatting wrote: it must parse.
long double parsedBack(const std::string& text, char separator) {
  try {
    return base::parseNumber(text, separator);
  } catch (const base::ConversionError&) {
    fuzz::broken(__FILE__, __LINE__, "'" + text + "' does not parse back");
  }
}

bool near(long double a, long double b, long double error) {
  if (a == b) return true;
  return std::fabs(a - b) <= error * std::fmax(std::fabs(a), std::fabs(b));
}

void expectGeneralRoundTrip(long double value, char separator) {
  const std::string text = base::formatGeneral(value, separator);
  if (!std::isfinite(value)) return;
  const char other = separator == ',' ? '.' : ',';
  FUZZ_CHECK(text.find(other) == std::string::npos, "'" + text + "' holds the other separator");
  const long double back = parsedBack(text, separator);
  FUZZ_CHECK(base::formatGeneral(back, separator) == text, "'" + text + "' changes once read");
  FUZZ_CHECK(near(back, value, GeneralError), "'" + text + "' is far from the value");
}

void expectFixedRoundTrip(long double value, int decimals, int precision, char separator) {
  const std::string text = base::formatFixed(value, decimals, separator, precision);
  if (!std::isfinite(value)) return;
  const long double back = parsedBack(text, separator);
  FUZZ_CHECK(base::formatFixed(back, decimals, separator, precision) == text,
             "'" + text + "' changes once read");
}

void expectRounding(long double value) {
  const long double nearest = std::nearbyint(value);
  const bool fits = std::isfinite(value) && nearest >= -2147483648.0L && nearest <= 2147483647.0L;
  try {
    const std::int32_t rounded = base::roundHalfEven(value);
    FUZZ_CHECK(fits && rounded == nearest, "rounded to " + std::to_string(rounded));
  } catch (const base::InvalidFloatOp&) {
    FUZZ_CHECK(!fits, "a value that fits was refused");
  }
}

void expectTextRoundTrip(const std::string& text, char separator, bool wholeRange) {
  const char other = separator == ',' ? '.' : ',';
  long double value = 0;
  try {
    value = base::parseNumber(text, separator);
  } catch (const base::ConversionError&) {
    return;
  }
  FUZZ_CHECK(text.find(other) == std::string::npos, "'" + text + "' read with the other separator");
  if (wholeRange || inNarrowRange(value)) expectGeneralRoundTrip(value, separator);
  try {
    const std::int32_t whole = base::parseInteger(text);
    FUZZ_CHECK(value == whole, "'" + text + "' reads as two numbers");
  } catch (const base::ConversionError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::fesetround(FE_TONEAREST);
  fuzz::FuzzInput input(data, size);
  const std::uint8_t settings = input.byte();
  const char separator = settings & 1 ? '.' : ',';
  const int decimals = (settings >> 1) % 10;
  const int precision = 1 + input.byte() % MostDigits;
  const bool wholeRange = input.byte() == WholeRange;
  const long double value = extendedOf(input, wholeRange);
  expectGeneralRoundTrip(value, separator);
  expectFixedRoundTrip(value, decimals, precision, separator);
  expectFixedRoundTrip(value, decimals, MostDigits, separator);
  expectRounding(value);
  expectTextRoundTrip(input.rest(), separator, wholeRange);
  return 0;
}
