// The options dialog's values as tables: the range text's steps, the bend factor's steps in
// extended precision, and what OK accepts, refuses and cannot read.
#include "settings/option_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/errors.h"
#include "base/numbers.h"
#include "support/console/console_fixture.h"

namespace {

using console_test::CaseName;
using ui::UpDownDirection;
// Checks the functions that turn the option fields' texts into settings and back, from tables of
// texts and expected results. One group steps a text or number the way an arrow press does. The
// other reads a finished text and either returns a value or throws. The two follow different
// rules: a step may yield a factor that the reading functions then refuse, such as 2,04. The
// decimal separator is passed in on every call that reads or shows a factor, so the results don't
// depend on the machine's locale.
constexpr UpDownDirection Up = UpDownDirection::Up;
constexpr UpDownDirection Down = UpDownDirection::Down;

// The text goes to the step function as it stands, with no conversion to a number first, so
// spelling matters as well as value.
struct RangeStepCase {
  const char* name;
  const char* text;
  UpDownDirection direction;
  const char* expected;
};

class RangeStep : public ::testing::TestWithParam<RangeStepCase> {};

// The five ranges double from 3 to 48. A step from either end outwards returns the same text, so
// "48" up gives "48" and "3" down gives "3".
TEST_P(RangeStep, MovesOneStepAlongTheFiveRangesByExactText) {
  EXPECT_EQ(settings::steppedRangeText(GetParam().text, GetParam().direction), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RangeStep,
    ::testing::Values(
        RangeStepCase{"Up3", "3", Up, "6"}, RangeStepCase{"Up6", "6", Up, "12"},
        RangeStepCase{"Up12", "12", Up, "24"}, RangeStepCase{"Up24", "24", Up, "48"},
        RangeStepCase{"Up48Stays", "48", Up, "48"}, RangeStepCase{"Down48", "48", Down, "24"},
        RangeStepCase{"Down24", "24", Down, "12"}, RangeStepCase{"Down12", "12", Down, "6"},
        RangeStepCase{"Down6", "6", Down, "3"}, RangeStepCase{"Down3Stays", "3", Down, "3"},
        // Typed texts that are no step of the five stay, even when they mean one.
        RangeStepCase{"TypedOtherUp", "5", Up, "5"},
        RangeStepCase{"TypedOtherDown", "30", Down, "30"},
        RangeStepCase{"LeadingZero", "06", Up, "06"}, RangeStepCase{"Blank", " 6", Down, " 6"},
        RangeStepCase{"Empty", "", Up, ""}, RangeStepCase{"Word", "six", Up, "six"}),
    CaseName());

// Unlike a range step, a factor step works on a number: `text` is parsed before the step and
// `expected` is the result formatted again.
struct FactorStepCase {
  const char* name;
  const char* text;  // with a comma separator
  UpDownDirection direction;
  const char* expected;
};

class FactorStep : public ::testing::TestWithParam<FactorStepCase> {};

// The path is text, number, stepped number, text. Comparing the shown text instead of the double
// keeps binary rounding out of the result: 1.05 + 0.05 has to read "1,1", whatever its last bits
// are.
TEST_P(FactorStep, StepsByFiveHundredthsShownWithFifteenDigits) {
  const double factor = settings::numberFromText(GetParam().text, ',');
  EXPECT_EQ(base::formatGeneral(settings::steppedSpeedFactor(factor, GetParam().direction), ','),
            GetParam().expected);
}

// Up adds 0.05 to anything below 2 and doesn't cut the result off at 2, so 1,99 gives 2,04; there
// is no lower limit either, so -1 gives -0,95. Down compares with 1.06, not with the lowest
// allowed 1.05, so 1,06 still steps to 1,01 while 1,05 stays.
INSTANTIATE_TEST_SUITE_P(
    Table, FactorStep,
    ::testing::Values(FactorStepCase{"UpFromTheDefault", "1,05", Up, "1,1"},
                      FactorStepCase{"TypedUpPastTwo", "1,99", Up, "2,04"},
                      FactorStepCase{"UpToTwo", "1,95", Up, "2"},
                      FactorStepCase{"TwoStays", "2", Up, "2"},
                      FactorStepCase{"AboveTwoStays", "2,5", Up, "2,5"},
                      FactorStepCase{"TypedDownBelowTheLowest", "1,08", Down, "1,03"},
                      FactorStepCase{"DownToTheDefault", "1,1", Down, "1,05"},
                      FactorStepCase{"TheDefaultStays", "1,05", Down, "1,05"},
                      // The 64-bit 1.06 lies above the extended 1.06 it is compared with.
                      FactorStepCase{"SixtyFourBit106StepsDown", "1,06", Down, "1,01"},
                      FactorStepCase{"BelowTheLowestStays", "0,5", Down, "0,5"},
                      FactorStepCase{"NegativeUp", "-1", Up, "-0,95"}),
    CaseName());

// Repeats what the field goes through on each press: the shown text is read again, stepped and
// shown again. Every press therefore starts from the rounded text, and rounding errors can't build
// up over many presses. With 0 presses the text comes back unchanged.
std::string pressedUp(std::string text, int presses) {
  for (int press = 0; press < presses; ++press) {
    const double factor = settings::numberFromText(text, ',');
    text = base::formatGeneral(settings::steppedSpeedFactor(factor, Up), ',');
  }
  return text;
}

// 18 steps of 0.05 add 0.90 to 1.05 and give 1.95; the 19th gives 2. The 20th and 21st find the
// factor at 2 and leave it.
TEST(FactorSteps, NineteenUpPressesFromTheDefaultReachTwoAndStayThere) {
  EXPECT_EQ(pressedUp("1,05", 18), "1,95");
  EXPECT_EQ(pressedUp("1,05", 19), "2");
  EXPECT_EQ(pressedUp("1,05", 21), "2");
}

// The separator is strict: "1.05" is an error where a comma is expected and reads as 1.05 where a
// point is. An empty text is an error too and doesn't count as 0.
TEST(FactorSteps, ATextThatIsNotANumberRaisesTheConversionError) {
  EXPECT_THROW(settings::numberFromText("1.05", ','), base::ConversionError);
  EXPECT_THROW(settings::numberFromText("", ','), base::ConversionError);
  EXPECT_EQ(settings::numberFromText("1.05", '.'), 1.05);
}

// What OK does with a text: takes it (`taken`), refuses it, or cannot read it.
enum class Outcome { Taken, Refused, NotANumber };

// `taken` is compared only when the outcome is Taken; the 0 in the other rows is a filler.
struct RangeTextCase {
  const char* name;
  const char* text;
  Outcome outcome;
  int taken;
};

class RangeText : public ::testing::TestWithParam<RangeTextCase> {};

// The two exceptions keep two failures apart: SettingRefused for a number that breaks the rule,
// ConversionError for a text that is no number at all.
TEST_P(RangeText, IsAWholeNumberFromThreeToFortyEight) {
  const RangeTextCase& c = GetParam();
  switch (c.outcome) {
    case Outcome::Taken: EXPECT_EQ(settings::pitchRangeFromText(c.text, ','), c.taken); break;
    case Outcome::Refused:
      EXPECT_THROW(settings::pitchRangeFromText(c.text, ','), settings::SettingRefused);
      break;
    case Outcome::NotANumber:
      EXPECT_THROW(settings::pitchRangeFromText(c.text, ','), base::ConversionError);
      break;
  }
}

// What counts is the value, not the spelling: " +12 " and "24,0" are taken, though the arrows move
// only exact step texts. The check has to come before any narrowing, since 262 is 256 + 6 and
// would pass as 6 in a byte. 99999999999 doesn't fit a 32-bit integer but is still a number, so it
// is refused and not reported as unreadable.
INSTANTIATE_TEST_SUITE_P(
    Table, RangeText,
    ::testing::Values(RangeTextCase{"Lowest", "3", Outcome::Taken, 3},
                      RangeTextCase{"Default", "6", Outcome::Taken, 6},
                      RangeTextCase{"Highest", "48", Outcome::Taken, 48},
                      RangeTextCase{"BetweenTheSteps", "5", Outcome::Taken, 5},
                      RangeTextCase{"WithBlanksAndSign", " +12 ", Outcome::Taken, 12},
                      RangeTextCase{"WholeWithDecimals", "24,0", Outcome::Taken, 24},
                      RangeTextCase{"Zero", "0", Outcome::Refused, 0},
                      RangeTextCase{"BelowTheLowest", "2", Outcome::Refused, 0},
                      RangeTextCase{"AboveTheHighest", "49", Outcome::Refused, 0},
                      // 262 would keep its low 8 bits: 6.
                      RangeTextCase{"LowBitsInRange", "262", Outcome::Refused, 0},
                      RangeTextCase{"Negative", "-6", Outcome::Refused, 0},
                      RangeTextCase{"NotWhole", "6,5", Outcome::Refused, 0},
                      RangeTextCase{"TooBigForAnInteger", "99999999999", Outcome::Refused, 0},
                      RangeTextCase{"Empty", "", Outcome::NotANumber, 0},
                      RangeTextCase{"Word", "six", Outcome::NotANumber, 0},
                      RangeTextCase{"OtherSeparator", "6.5", Outcome::NotANumber, 0}),
    CaseName());

// As in the range table, `taken` is a filler unless the outcome is Taken.
struct FactorTextCase {
  const char* name;
  const char* text;
  Outcome outcome;
  double taken;
};

class FactorText : public ::testing::TestWithParam<FactorTextCase> {};

TEST_P(FactorText, IsANumberFromOnePointZeroFiveToTwo) {
  const FactorTextCase& c = GetParam();
  switch (c.outcome) {
    case Outcome::Taken: EXPECT_EQ(settings::speedFactorFromText(c.text, ','), c.taken); break;
    case Outcome::Refused:
      EXPECT_THROW(settings::speedFactorFromText(c.text, ','), settings::SettingRefused);
      break;
    case Outcome::NotANumber:
      EXPECT_THROW(settings::speedFactorFromText(c.text, ','), base::ConversionError);
      break;
  }
}

// Both bounds are allowed values. 2,04 and 1,03 are texts that the arrows themselves can produce,
// from 1,99 up and 1,08 down, and they are refused all the same.
INSTANTIATE_TEST_SUITE_P(
    Table, FactorText,
    ::testing::Values(FactorTextCase{"Lowest", "1,05", Outcome::Taken, 1.05},
                      FactorTextCase{"Highest", "2", Outcome::Taken, 2.0},
                      FactorTextCase{"HighestWithDecimals", "2,00", Outcome::Taken, 2.0},
                      FactorTextCase{"Between", "1,5", Outcome::Taken, 1.5},
                      FactorTextCase{"JustBelowTheLowest", "1,0499", Outcome::Refused, 0},
                      FactorTextCase{"JustAboveTheHighest", "2,0001", Outcome::Refused, 0},
                      FactorTextCase{"SteppedPastTwo", "2,04", Outcome::Refused, 0},
                      FactorTextCase{"SteppedBelowTheLowest", "1,03", Outcome::Refused, 0},
                      FactorTextCase{"One", "1", Outcome::Refused, 0},
                      FactorTextCase{"Zero", "0", Outcome::Refused, 0},
                      FactorTextCase{"Negative", "-1,5", Outcome::Refused, 0},
                      FactorTextCase{"Word", "fast", Outcome::NotANumber, 0},
                      FactorTextCase{"OtherSeparator", "1.5", Outcome::NotANumber, 0}),
    CaseName());

// Returns the refusal's message, or "not refused" when the read succeeds, so that a missing
// refusal shows up as a readable text mismatch.
std::string refusal(void (*read)(const std::string&, char), const std::string& text,
                    char separator) {
  try {
    read(text, separator);
  } catch (const settings::SettingRefused& refused) {
    return refused.what();
  }
  return "not refused";
}

// Drops the value read, because `refusal` takes a pointer to a function returning void, and a
// function with another return type doesn't convert to that.
void readRange(const std::string& text, char separator) {
  settings::pitchRangeFromText(text, separator);
}
void readFactor(const std::string& text, char separator) {
  settings::speedFactorFromText(text, separator);
}

// The bounds in the message use the separator passed in, 1,05 or 1.05, and the offending text is
// quoted as it was typed.
TEST(Refusals, NameTheFieldTheAllowedValuesAndTheText) {
  EXPECT_EQ(refusal(readRange, "0", ','),
            "Range (Halftones) must be a whole number from 3 to 48, not '0'");
  EXPECT_EQ(refusal(readFactor, "2,04", ','),
            "Speedfactor must be a number from 1,05 to 2,00, not '2,04'");
  EXPECT_EQ(refusal(readFactor, "0.5", '.'),
            "Speedfactor must be a number from 1.05 to 2.00, not '0.5'");
}

// FormCreate's checks share these: the settings start at 0, which neither allows.
TEST(AllowedValues, TheBoundsAndTheSixtyFourBitDefault) {
  EXPECT_FALSE(settings::allowedPitchRange(0));
  EXPECT_TRUE(settings::allowedPitchRange(3));
  EXPECT_TRUE(settings::allowedPitchRange(48));
  EXPECT_FALSE(settings::allowedPitchRange(49));
  EXPECT_FALSE(settings::allowedSpeedFactor(0));
  EXPECT_TRUE(settings::allowedSpeedFactor(1.05));
  // The neighbouring double just below 1.05 is already refused, so the bound has no tolerance; a
  // value from arithmetic that lands one bit short would fail.
  EXPECT_FALSE(settings::allowedSpeedFactor(std::nextafter(1.05, 0.0)));
  EXPECT_TRUE(settings::allowedSpeedFactor(2.0));
  EXPECT_FALSE(settings::allowedSpeedFactor(std::nextafter(2.0, 3.0)));
}

}  // namespace
