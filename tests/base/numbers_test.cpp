// Number texts and rounding against the shared table, plus round trips through both separators.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

#include "base/errors.h"
#include "base/numbers.h"
#include "number_cases.h"

namespace number_cases {

void PrintTo(const FormatCase& c, std::ostream* os) {
  *os << '"' << c.expected << '"';
}
void PrintTo(const ParseCase& c, std::ostream* os) {
  *os << '"' << c.text << "\" with '" << c.separator << "'";
}
void PrintTo(const IntegerCase& c, std::ostream* os) {
  *os << '"' << c.text << '"';
}
void PrintTo(const RoundCase& c, std::ostream* os) {
  *os << base::formatGeneral(c.value, '.');
}

}  // namespace number_cases

namespace {

using number_cases::General;

class Formatting : public testing::TestWithParam<number_cases::FormatCase> {};

TEST_P(Formatting, ShowsTheExpectedText) {
  const auto& c = GetParam();
  if (c.decimals == General) {
    EXPECT_EQ(base::formatGeneral(c.value, c.separator), c.expected);
  } else {
    EXPECT_EQ(base::formatFixed(c.value, c.decimals, c.separator, c.precision), c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Formatting, testing::ValuesIn(number_cases::formatCases));

class Parsing : public testing::TestWithParam<number_cases::ParseCase> {};

TEST_P(Parsing, ReadsTheValueOrRaisesAConversionError) {
  const auto& c = GetParam();
  if (c.valid) {
    EXPECT_EQ(base::parseNumber(c.text, c.separator), c.expected);
  } else {
    EXPECT_THROW(base::parseNumber(c.text, c.separator), base::ConversionError);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Parsing, testing::ValuesIn(number_cases::parseCases));

class IntegerParsing : public testing::TestWithParam<number_cases::IntegerCase> {};

TEST_P(IntegerParsing, ReadsWholeNumbersOnly) {
  const auto& c = GetParam();
  if (c.valid) {
    EXPECT_EQ(base::parseInteger(c.text), c.expected);
  } else {
    EXPECT_THROW(base::parseInteger(c.text), base::ConversionError);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, IntegerParsing, testing::ValuesIn(number_cases::integerCases));

class Rounding : public testing::TestWithParam<number_cases::RoundCase> {};

TEST_P(Rounding, RoundsHalfToEvenIntoInt32) {
  const auto& c = GetParam();
  if (c.valid) {
    EXPECT_EQ(base::roundHalfEven(c.value), c.expected);
  } else {
    EXPECT_THROW(base::roundHalfEven(c.value), base::InvalidFloatOp);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Rounding, testing::ValuesIn(number_cases::roundCases));

TEST(NumberTexts, ConversionErrorNamesTheText) {
  try {
    base::parseNumber("abc", ',');
    FAIL() << "no error";
  } catch (const base::ConversionError& error) {
    EXPECT_STREQ(error.what(), "'abc' is not a valid number");
  }
}

// Fifteen significant digits read back with either separator give the value shown again.
TEST(NumberTexts, GeneralTextsReadBackToTheSameText) {
  const long double values[] = {1.0L / 7, 123.456L,    -0.000123L, 6.02214076e23L,
                                1e-300L,  98765.4321L, 3.0L};
  for (const long double v : values) {
    for (const char sep : {',', '.'}) {
      const std::string text = base::formatGeneral(v, sep);
      EXPECT_EQ(base::formatGeneral(base::parseNumber(text, sep), sep), text) << text;
    }
  }
}

// 21 significant digits identify an extended value: parsing them gives the value back exactly.
TEST(NumberTexts, TwentyOneDigitsReadBackExactly) {
  long double v = 0.1L;
  for (int i = 0; i < 200; ++i) {
    v = v * 1.37L + 0.011L;
    const std::string text = base::formatFixed(v, 0, '.', 21);
    if (text.find('E') != std::string::npos) break;
    const std::string withDecimals =
        base::formatFixed(v, 21 - static_cast<int>(text.size()), '.', 21);
    EXPECT_EQ(base::parseNumber(withDecimals, '.'), v) << withDecimals;
  }
}

// Texts of up to 19 digits and small exponents are read in one exact step, longer ones with
// big numbers: both agree with the C library's correctly rounded reading, ties to even.
TEST(NumberTexts, ReadsAsTheCLibraryDoesOnBothSidesOfTheOneStepReach) {
  std::uint64_t seed = 88172645463325252u;
  const auto next = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return seed;
  };
  for (int i = 0; i < 20000; ++i) {
    const int digits = 1 + static_cast<int>(next() % 21);
    std::string text = std::to_string(next()).substr(0, static_cast<std::size_t>(digits));
    text += 'e';
    text += std::to_string(static_cast<int>(next() % 61) - 30);
    EXPECT_EQ(base::parseNumber(text, '.'), std::strtold(text.c_str(), nullptr)) << text;
  }
  for (int thousandths = 0; thousandths < 1000000; thousandths += 7) {
    const std::string text = base::formatFixed(thousandths / 1000.0L, 3, '.');
    EXPECT_EQ(base::parseNumber(text, '.'), std::strtold(text.c_str(), nullptr)) << text;
  }
}

// With more decimals than any of these values has, the text is the exact binary value: the
// C library's, whether the value's digits come from 64-bit or from big-number arithmetic.
TEST(NumberTexts, FixedTextsShowTheExactValue) {
  long double v = 1e-30L;
  for (int i = 0; i < 3000; ++i) {
    v *= 1.0471L;
    for (const long double value : {v, -v, static_cast<long double>(static_cast<float>(v))}) {
      char expected[800];
      std::snprintf(expected, sizeof expected, "%.400Lf", value);
      EXPECT_EQ(base::formatFixed(value, 400, '.', 800), expected) << expected;
    }
  }
}

// Rounded to nearest in 17 or 18 digits the largest values would show beyond the largest
// extended value, a text that no longer reads; they are rounded toward zero instead.
TEST(NumberTexts, TheLargestValuesShowAsTextsThatReadBack) {
  constexpr long double Largest = std::numeric_limits<long double>::max();
  const struct {
    long double value;
    int precision;
    const char* text;
  } cases[] = {
      {Largest, 18, "1,18973149535723176E+4932"},
      {-Largest, 18, "-1,18973149535723176E+4932"},
      {Largest, 17, "1,1897314953572317E+4932"},
      {Largest, 16, "1,189731495357231E+4932"},
      {std::nextafter(Largest, 0.0L), 18, "1,18973149535723176E+4932"},
      {1.18973149535723e4932L, 18, "1,18973149535723E+4932"},
  };
  for (const auto& row : cases) {
    const std::string text = base::formatFixed(row.value, 3, ',', row.precision);
    EXPECT_EQ(text, row.text);
    EXPECT_TRUE(std::isfinite(base::parseNumber(text, ','))) << text;
  }
}

TEST(NumberTexts, ExtremeMagnitudesFormatExactly) {
  EXPECT_EQ(base::formatGeneral(std::numeric_limits<long double>::max(), ','),
            "1,18973149535723E+4932");
  EXPECT_EQ(base::formatGeneral(std::numeric_limits<long double>::denorm_min(), '.'),
            "3.64519953188247E-4951");
  EXPECT_EQ(base::formatFixed(0x1p64L, 0, ',', 20), "18446744073709551616");
}

}  // namespace
