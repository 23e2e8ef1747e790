// Runs the table of number texts without a test framework: prints every mismatch, exit code 1
// on any. The Windows build runs it under Wine so that both builds are held to the same table.
#include <cstdio>
#include <exception>
#include <string>

#include "base/numbers.h"
#include "number_cases.h"

namespace {

// Feeds the rows of four tables to the base number functions and counts the disagreements here. A
// row marked valid must give exactly the expected result, and a row marked invalid must raise an
// exception. A mismatch does not end the run, so one run lists them all, and main turns the count
// into the exit code.
int mismatches = 0;

void fail(const std::string& what, const std::string& got, const std::string& expected) {
  ++mismatches;
  std::printf("MISMATCH %s: got \"%s\", expected \"%s\"\n", what.c_str(), got.c_str(),
              expected.c_str());
}

// 21 significant digits tell any two extended values apart.
std::string exact(long double value) {
  // The 25 decimals leave room for all 21 digits of values from 0.00001 upwards.
  return base::formatFixed(value, 25, '.', 21);
}

void checkFormats() {
  for (const auto& c : number_cases::formatCases) {
    // General is -1, which no fixed format uses as its number of decimals; the row's precision
    // plays no part there.
    const std::string got = c.decimals == number_cases::General
                                ? base::formatGeneral(c.value, c.separator)
                                : base::formatFixed(c.value, c.decimals, c.separator, c.precision);
    if (got != c.expected) fail("format " + std::string(c.expected), got, c.expected);
  }
}

void checkParses() {
  for (const auto& c : number_cases::parseCases) {
    const std::string what = "parse \"" + std::string(c.text) + "\"";
    try {
      const long double got = base::parseNumber(c.text, c.separator);
      // Returning a value for an invalid text is itself the mismatch, whatever the value is.
      if (!c.valid) {
        fail(what, exact(got), "a conversion error");
      } else if (got != c.expected) {
        fail(what, exact(got), exact(c.expected));
      }
    } catch (const std::exception& error) {
      // Any standard exception satisfies an invalid row, since its exact type is not looked at
      // here.
      if (c.valid) fail(what, error.what(), exact(c.expected));
    }
  }
}

void checkIntegers() {
  for (const auto& c : number_cases::integerCases) {
    const std::string what = "integer \"" + std::string(c.text) + "\"";
    try {
      const std::int32_t got = base::parseInteger(c.text);
      // An invalid row fails on returning at all; the 0 in its expected column is never compared.
      if (!c.valid || got != c.expected) {
        fail(what, std::to_string(got), c.valid ? std::to_string(c.expected) : "an error");
      }
    } catch (const std::exception& error) {
      if (c.valid) fail(what, error.what(), std::to_string(c.expected));
    }
  }
}

void checkRounding() {
  for (const auto& c : number_cases::roundCases) {
    // Ties go to the even neighbour: 2.5 gives 2 and 1.5 also gives 2. That decides the limits
    // too: -2147483648.5 rounds to the smallest int32, while 2147483647.5 would become 2147483648
    // and must be refused.
    const std::string what = "round " + base::formatGeneral(c.value, '.');
    try {
      const std::int32_t got = base::roundHalfEven(c.value);
      if (!c.valid || got != c.expected) {
        fail(what, std::to_string(got), c.valid ? std::to_string(c.expected) : "an error");
      }
    } catch (const std::exception& error) {
      if (c.valid) fail(what, error.what(), std::to_string(c.expected));
    }
  }
}

}  // namespace

int main() {
  checkFormats();
  checkParses();
  checkIntegers();
  checkRounding();
  if (mismatches == 0) std::printf("number table: all cases agree\n");
  return mismatches == 0 ? 0 : 1;
}
