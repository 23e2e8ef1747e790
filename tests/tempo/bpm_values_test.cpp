// BPM values: the captions the follow and the editor write, typed values and the follow.
#include "tempo/bpm_values.h"

#include <gtest/gtest.h>

#include "base/errors.h"
#include "support/case_name.h"
#include "tempo_cases.h"

namespace tempo {
namespace {

using tempo_cases::Typed;
using test_support::CaseName;

class BpmTextTable : public ::testing::TestWithParam<tempo_cases::BpmTextCase> {};

TEST_P(BpmTextTable, HasSevenDigitsThenThreeDecimals) {
  const tempo_cases::BpmTextCase& c = GetParam();
  EXPECT_EQ(BpmText(c.bpm, c.separator), c.text);
}

INSTANTIATE_TEST_SUITE_P(Texts, BpmTextTable, ::testing::ValuesIn(tempo_cases::bpmTextCases),
                         CaseName{});

class TypedTable : public ::testing::TestWithParam<tempo_cases::TypedCase> {};

TEST_P(TypedTable, IsRoundedToThousandthsAndHeldWithin40To999) {
  const tempo_cases::TypedCase& c = GetParam();
  switch (c.outcome) {
    case Typed::Value:
      // The result is compared as BpmText writes it, so a row fixes the value only to the
      // thousandths that its caption shows.
      EXPECT_EQ(BpmText(TypedBpm(c.text, c.separator), c.separator), c.caption);
      break;
    case Typed::NotANumber:
      EXPECT_THROW(TypedBpm(c.text, c.separator), base::ConversionError);
      break;
    case Typed::DoesNotFit:
      // The thousandfold has to fit 32 bits before the limits apply: 2147484 would give
      // 2147484000, above 2147483647, so it throws instead of being held at 999.
      EXPECT_THROW(TypedBpm(c.text, c.separator), base::InvalidFloatOp);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Typed, TypedTable, ::testing::ValuesIn(tempo_cases::typedCases),
                         CaseName{});

TEST(TypedBpm, IsASinglePrecisionValue) {
  // Exact equality with a float literal: 123,4567 is 123456.7 thousandths, rounded to 123457, and
  // a quotient kept in wider precision would differ from 123.457f.
  EXPECT_EQ(TypedBpm("123,4567", ','), 123.457f);
  EXPECT_EQ(TypedBpm("35", ','), LowestTypedBpm);
  EXPECT_EQ(TypedBpm("1000", ','), HighestTypedBpm);
}

class FollowTable : public ::testing::TestWithParam<tempo_cases::FollowCase> {};

TEST_P(FollowTable, KeepsBpmTimesRatioForBothDecks) {
  const tempo_cases::FollowCase& c = GetParam();
  // The following deck gets lockedBpm x lockedRatio / followingRatio: 120 at ratio 65536 against
  // 81920 gives 96, since both products are 7864320.
  EXPECT_EQ(BpmText(FollowedBpm(c.lockedBpm, c.lockedRatio, c.followingRatio), ','), c.text);
}

INSTANTIATE_TEST_SUITE_P(Follow, FollowTable, ::testing::ValuesIn(tempo_cases::followCases),
                         CaseName{});

TEST(ReadBpm, ReadsTheCaptionWithTheLocalesSeparator) {
  // 128.5 and 120 are exact in binary, so plain equality holds here without a tolerance.
  EXPECT_EQ(ReadBpm("128,500", ','), 128.5L);
  EXPECT_EQ(ReadBpm("128.500", '.'), 128.5L);
  EXPECT_EQ(ReadBpm("120", ','), 120.0L);
  // The form's start text on a system whose separator is the point.
  EXPECT_THROW(ReadBpm("100,000", '.'), base::ConversionError);
  // What a song file's NaN shows as.
  EXPECT_THROW(ReadBpm("NAN", ','), base::ConversionError);
}

}  // namespace
}  // namespace tempo
