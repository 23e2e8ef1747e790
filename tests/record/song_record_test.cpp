// The song record's bytes on disk and the title order.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "record/song_record.h"

namespace library {
namespace {

// Pins the byte layout of an encoded song record and the rules for its title, then the ordering of
// titles. Records are built field by field or as raw bytes, passed through encodeRecord,
// decodeRecord or titleOf, and compared as bytes, bits or text. Title order is checked separately
// through compareTitles, from a table of pairs.
TEST(SongRecordTest, EncodesEveryFieldAtItsOffsetLittleEndian) {
  SongRecord record;
  record.setTitle("Abc");
  record.length = 0x01020304;
  record.bpm = 128.0f;  // 0x43000000
  record.cue = -2;
  record.spare1 = 0x11223344;
  record.spare2 = 0x7F000001;

  const RecordBytes bytes = encodeRecord(record);

  RecordBytes expected{};
  expected[0] = 3;
  expected[1] = 'A';
  expected[2] = 'b';
  expected[3] = 'c';
  // The tail starts at byte 41, after one length byte and 40 title bytes. Its fields take four
  // bytes each: length at 41, bpm at 45, cue at 49, spare1 at 53 and spare2 at 57.
  const std::uint8_t tail[] = {0x04, 0x03, 0x02, 0x01, 0x00, 0x00, 0x00, 0x43, 0xFE, 0xFF,
                               0xFF, 0xFF, 0x44, 0x33, 0x22, 0x11, 0x01, 0x00, 0x00, 0x7F};
  std::copy(std::begin(tail), std::end(tail), expected.begin() + 41);
  EXPECT_EQ(bytes, expected);
}

TEST(SongRecordTest, DecodesWhatItEncodesBitForBitIncludingNanAndInfinity) {
  // In order: a NaN with a payload, minus and plus infinity, the smallest denormal, minus zero and
  // 120.0. The check compares bits because a NaN never equals itself and minus zero equals zero.
  for (const std::uint32_t bpmBits :
       {0x7FC00001u, 0xFF800000u, 0x7F800000u, 0x00000001u, 0x80000000u, 0x42F00000u}) {
    SongRecord record;
    record.setTitle(std::string(40, '\xFF'));
    record.length = -7;
    record.bpm = std::bit_cast<float>(bpmBits);
    record.cue = 123456;
    const SongRecord decoded = decodeRecord(encodeRecord(record));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(decoded.bpm), bpmBits);
    EXPECT_EQ(decoded.titleText(), record.titleText());
    EXPECT_EQ(decoded.length, -7);
    EXPECT_EQ(decoded.cue, 123456);
    EXPECT_EQ(encodeRecord(decoded), encodeRecord(record));
  }
}

TEST(SongRecordTest, StoredTitleLengthAboveFortyReadsAsForty) {
  RecordBytes bytes{};
  bytes[0] = 200;
  for (std::size_t i = 1; i <= 40; ++i) bytes[i] = static_cast<std::uint8_t>('a' + i % 26);
  bytes[41] = 0x55;  // Length's first byte must never show up in the title

  EXPECT_EQ(titleOf(bytes).size(), 40u);
  const SongRecord record = decodeRecord(bytes);
  EXPECT_EQ(record.titleLength, 40);
  EXPECT_EQ(record.titleText(), std::string(titleOf(bytes)));
  EXPECT_EQ(record.length, 0x55);
}

TEST(SongRecordTest, SetTitleCutsToFortyAndClearsTheRest) {
  SongRecord record;
  record.setTitle(std::string(45, 'x'));
  EXPECT_EQ(record.titleText(), std::string(40, 'x'));
  // The shorter title comes second on purpose: without clearing, the earlier x's would still stand
  // from index 2 to 39.
  record.setTitle("ab");
  EXPECT_EQ(record.titleLength, 2);
  EXPECT_EQ(record.titleText(), "ab");
  EXPECT_EQ(record.title[2], '\0');
  EXPECT_EQ(record.title[39], '\0');
}

struct OrderCase {
  const char* a;
  const char* b;
  int order;
};

TEST(TitleOrderTest, ComparesUnsignedBytesAndPutsPrefixesFirst) {
  const OrderCase cases[] = {
      {"", "", 0},        {"", "a", -1},          {"ABC", "abc", -1},    {"B", "a", -1},
      {"Abc", "abc", -1}, {" Alp", " Alpha", -1}, {"abc", "abc", 0},     {"abd", "abc", 1},
      {"z", "\xE9", -1},  {"\xFF", "\x7F", 1},    {"a\xE9", "a\x01", 1}, {"ab", "a", 1},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    const int order = compareTitles(c.a, c.b);
    // Only the sign of the result counts, so it is reduced to -1, 0 or 1 before the comparison.
    EXPECT_EQ((order > 0) - (order < 0), c.order);
  }
}

}  // namespace
}  // namespace library
