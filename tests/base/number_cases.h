// The table of number texts both builds must agree on (the Windows one runs it under Wine).
#pragma once

#include <cstdint>
#include <limits>

namespace number_cases {

constexpr int General = -1;  // `decimals` of a case shown in general notation

struct FormatCase {
  long double value;
  int decimals;  // General, or the decimals of fixed notation
  char separator;
  const char* expected;
  int precision = 18;  // significant digits before fixed notation
};

constexpr long double Inf = std::numeric_limits<long double>::infinity();
constexpr long double NaN = std::numeric_limits<long double>::quiet_NaN();

inline const FormatCase formatCases[] = {
    // value                                  decimals sep  expected               precision
    {100.0L, 3, ',', "100,000"},
    {100.0L, 3, '.', "100.000"},
    {0.0L, 2, ',', "0,00"},
    {-1.5L, 2, ',', "-1,50"},
    {5.0L, 0, '.', "5"},
    {2.5L, 0, ',', "3"},
    {-2.5L, 0, ',', "-3"},
    {0.125L, 2, ',', "0,13"},
    {-0.004L, 2, ',', "0,00"},
    {1.0L / 3, 5, ',', "0,33333"},
    {128.123L, 3, ',', "128,123"},
    // 1.005 in extended precision lies 4e-21 below: 18 digits make it 1.005, then it rounds up.
    {1.005L, 2, ',', "1,01"},
    // As a double it lies 1e-16 below, which 18 digits still see.
    {static_cast<long double>(1.005), 2, ',', "1,00"},
    {999.9995L, 3, ',', "1000,000"},
    // Single-precision values: seven significant digits first.
    {static_cast<long double>(128.123f), 3, ',', "128,123", 7},
    {static_cast<long double>(0.1f), 3, '.', "0.100", 7},
    {static_cast<long double>(33.3335f), 3, ',', "33,334", 7},
    {static_cast<long double>(33.3335f), 3, ',', "33,333"},
    {static_cast<long double>(1.0005f), 3, ',', "1,001", 7},
    {1234567.0L, 2, ',', "1234567,00", 7},
    {12345678.0L, 2, ',', "1,234568E+7", 7},
    {1e20L, 2, ',', "1E+20"},
    {Inf, 2, ',', "INF"},
    {-Inf, 2, ',', "-INF"},
    {NaN, 2, ',', "NAN"},
    // General notation: up to 15 significant digits, no trailing zeros.
    {1.05L, General, ',', "1,05"},
    {1.05L, General, '.', "1.05"},
    {100.0L, General, ',', "100"},
    {0.0L, General, ',', "0"},
    {-2.5L, General, ',', "-2,5"},
    {0.1L, General, ',', "0,1"},
    {1.0L / 3, General, ',', "0,333333333333333"},
    {2.0L / 3, General, '.', "0.666666666666667"},
    {static_cast<long double>(0.1f), General, ',', "0,100000001490116"},
    {999999999999999.0L, General, ',', "999999999999999"},
    {1e15L, General, ',', "1E+15"},
    {1.5e20L, General, ',', "1,5E+20"},
    {123456789012345678.0L, General, ',', "1,23456789012346E+17"},
    {1e-5L, General, ',', "0,00001"},
    {1.5e-6L, General, ',', "1,5E-6"},
    {-Inf, General, ',', "-INF"},
};

struct ParseCase {
  const char* text;
  char separator;
  bool valid;
  long double expected;  // when valid
};

inline const ParseCase parseCases[] = {
    // text                       sep  valid  expected
    {"100,000", ',', true, 100.0L},
    {"100.000", '.', true, 100.0L},
    {"100.000", ',', false, 0},
    {"100,000", '.', false, 0},
    {" 1,5 ", ',', true, 1.5L},
    {"-0,25", ',', true, -0.25L},
    {"+3", ',', true, 3.0L},
    {",5", ',', true, 0.5L},
    {"5,", ',', true, 5.0L},
    {"0,1", ',', true, 0.1L},
    {"128,123", ',', true, 128.123L},
    {"1,5E3", ',', true, 1500.0L},
    {"1.5e-3", '.', true, 0.0015L},
    {"3,14159265358979323846", ',', true, 3.14159265358979323846L},
    {"1e-4960", ',', true, 0.0L},
    {"", ',', false, 0},
    {"   ", ',', false, 0},
    {"abc", ',', false, 0},
    {"1,2,3", ',', false, 0},
    {"12a", ',', false, 0},
    {"1e", ',', false, 0},
    {",", ',', false, 0},
    {"-", ',', false, 0},
    {"1 000", ',', false, 0},
    {"1e5000", ',', false, 0},
};

struct IntegerCase {
  const char* text;
  bool valid;
  std::int32_t expected;
};

inline const IntegerCase integerCases[] = {
    {"42", true, 42},
    {" -7 ", true, -7},
    {"+0", true, 0},
    {"2147483647", true, 2147483647},
    {"-2147483648", true, -2147483647 - 1},
    {"2147483648", false, 0},
    {"1,5", false, 0},
    {"", false, 0},
    {"x1", false, 0},
};

struct RoundCase {
  long double value;
  bool valid;
  std::int32_t expected;
};

inline const RoundCase roundCases[] = {
    {0.5L, true, 0},
    {1.5L, true, 2},
    {2.5L, true, 2},
    {-0.5L, true, 0},
    {-1.5L, true, -2},
    {2.4999L, true, 2},
    {-2.5001L, true, -3},
    {2147483647.4L, true, 2147483647},
    {2147483647.5L, false, 0},
    {-2147483648.5L, true, -2147483647 - 1},
    {-2147483649.0L, false, 0},
    {Inf, false, 0},
    {NaN, false, 0},
};

}  // namespace number_cases
