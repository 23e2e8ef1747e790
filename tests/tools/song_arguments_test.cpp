// corvane-songs' command line: good ones give the command and record, bad ones a usage error.
#include "songs/song_arguments.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace songs {
namespace {

using Arguments = std::vector<std::string>;

// One row of the accepted table: the arguments as typed, then what parseArguments must make of
// them. Rows are brace-filled in field order. The file is "Songs.CVN" in the rows that give no
// --file.
struct GoodCase {
  Arguments arguments;
  Action action;
  std::string file;
  library::SongRecord record;  // all fields 0 when the command stores nothing
};

// The title is given in Windows-1252 bytes, as the record holds it, while the command line takes
// UTF-8. Cue is in milliseconds and length in seconds; both are plain 32-bit integers, so swapping
// them still compiles.
library::SongRecord song(std::string_view title, float bpm, std::int32_t cue, std::int32_t length) {
  library::SongRecord record;
  record.setTitle(title);
  record.bpm = bpm;
  record.cue = cue;
  record.length = length;
  return record;
}

class GoodArguments : public ::testing::TestWithParam<GoodCase> {};

// Compared as the bytes the song file would hold: every field, the spares and the title's tail.
TEST_P(GoodArguments, GiveTheCommandAndTheRecord) {
  const GoodCase& expected = GetParam();
  const Command command = parseArguments(expected.arguments);
  EXPECT_EQ(command.action, expected.action);
  EXPECT_EQ(command.file, expected.file);
  // The BPM is compared bit for bit, without tolerance: "99.9999" must parse to the same float as
  // the literal 99.9999f, and "007.50" to exactly 7.5f.
  EXPECT_EQ(library::encodeRecord(command.record), library::encodeRecord(expected.record));
}

// Exactly the longest title that is stored; the refused table appends one "y" to reach 41.
const std::string Forty(40, 'x');

// The string constructor repeats a single char only, and an e with acute takes two bytes in UTF-8,
// so whole strings are appended instead.
std::string repeated(const std::string& text, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) result += text;
  return result;
}

// Forty characters in 80 bytes: accepted only if the limit counts characters, not UTF-8 bytes.
const std::string FortyInUtf8 = repeated("\xC3\xA9", 40);
// The same forty characters as stored, one byte each, filling the title.
const std::string Forty1252 = repeated("\xE9", 40);

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, GoodArguments, ::testing::Values(
    GoodCase{{"list"}, Action::List, "Songs.CVN", {}},
    GoodCase{{"--file", "/tmp/a b.CVN", "list"}, Action::List, "/tmp/a b.CVN", {}},
    GoodCase{{"--help"}, Action::Help, "Songs.CVN", {}},
    GoodCase{{"add", " Night Drive (Club Mix) ", "128.5", "61230"},
             Action::Add, "Songs.CVN", song(" Night Drive (Club Mix) ", 128.5f, 61230, 0)},
    GoodCase{{"--file", "x.CVN", "add", "T", "128", "0", "312"},
             Action::Add, "x.CVN", song("T", 128.0f, 0, 312)},
    GoodCase{{"add", "", "0.001", "2147483647", "2147483647"},
             Action::Add, "Songs.CVN", song("", 0.001f, 2147483647, 2147483647)},
    GoodCase{{"add", Forty, "99.9999", "1"},
             Action::Add, "Songs.CVN", song(Forty, 99.9999f, 1, 0)},
    GoodCase{{"add", "1. A - B", "007.50", "00042"},
             Action::Add, "Songs.CVN", song("1. A - B", 7.5f, 42, 0)},
    // UTF-8 in, Windows-1252 stored: one byte per character, the euro sign and quotes of
    // 0x80 to 0x9F too; forty characters whatever their UTF-8 length.
    GoodCase{{"add", "Caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9CLive\xE2\x80\x9D", "1", "0"},
             Action::Add, "Songs.CVN", song("Caf\xE9 \x80 \x93Live\x94", 1.0f, 0, 0)},
    GoodCase{{"add", FortyInUtf8, "1", "0"}, Action::Add, "Songs.CVN", song(Forty1252, 1.0f, 0, 0)}));
// clang-format on

class BadArguments : public ::testing::TestWithParam<Arguments> {};

// Only the exception type is checked here; the wording of the messages is pinned by the two
// SaysWhat and SaysWhich tests below.
TEST_P(BadArguments, AreAUsageError) {
  EXPECT_THROW(parseArguments(GetParam()), UsageError);
}

// Some rows sit one step past an accepted one: 2147483648 against the largest cue 2147483647, or
// 41 characters against 40. The row with "list" before "--file" holds the rule that the option
// comes ahead of the command.
INSTANTIATE_TEST_SUITE_P(
    Table, BadArguments,
    ::testing::Values(
        Arguments{}, Arguments{"--file"}, Arguments{"--file", ""}, Arguments{"--file", "x"},
        Arguments{"lst"}, Arguments{"list", "extra"}, Arguments{"list", "--file", "x"},
        Arguments{"add"}, Arguments{"add", "T", "128"}, Arguments{"add", "T", "128", "0", "1", "2"},
        Arguments{"add", Forty + "y", "128", "0"},
        Arguments{"add", FortyInUtf8 + "\xC3\xA9", "128", "0"},
        // Titles: UTF-8 only, no control characters, nothing Windows-1252 lacks.
        Arguments{"add", "Caf\xE9", "128", "0"}, Arguments{"add", "x\xC3", "128", "0"},
        Arguments{"add", "\xC0\xAF", "128", "0"}, Arguments{"add", "a\tb", "128", "0"},
        Arguments{"add", "a\nb", "128", "0"}, Arguments{"add", "a\x7F", "128", "0"},
        Arguments{"add", "\xC2\x81", "128", "0"}, Arguments{"add", "\xE6\x97\xA5", "128", "0"},
        Arguments{"add", "\xF0\x9F\x8E\xB5", "128", "0"},
        // BPM: '.' only, plain digits, no sign, exponent, blanks, hex or words.
        Arguments{"add", "T", "128,5", "0"}, Arguments{"add", "T", "", "0"},
        Arguments{"add", "T", ".5", "0"}, Arguments{"add", "T", "128.", "0"},
        Arguments{"add", "T", "-1", "0"}, Arguments{"add", "T", "+1", "0"},
        Arguments{"add", "T", "1e2", "0"}, Arguments{"add", "T", " 128", "0"},
        Arguments{"add", "T", "128 ", "0"}, Arguments{"add", "T", "inf", "0"},
        Arguments{"add", "T", "nan", "0"}, Arguments{"add", "T", "0x10", "0"},
        Arguments{"add", "T", "1.2.3", "0"},
        // Cue and length: whole numbers from 0 to the 32-bit maximum.
        Arguments{"add", "T", "128", "1.5"}, Arguments{"add", "T", "128", "-1"},
        Arguments{"add", "T", "128", "2147483648"}, Arguments{"add", "T", "128", "12ms"},
        Arguments{"add", "T", "128", ""}, Arguments{"add", "T", "128", "0", "3.5"},
        Arguments{"add", "T", "128", "0", "-3"}));

// A number too large or too small for the record's single-precision BPM is one, out of range.
TEST(ParseArguments, SaysWhichBpmIsNoNumberAndWhichIsOutOfRange) {
  // Begins with the quote that closes the BPM, since each use puts the opening quote and the typed
  // number in front of it.
  const std::string outOfRange =
      "\" is out of range: the song file stores a BPM in single precision, 0 or from about 1e-45 "
      "to 3.4e38";
  // This is 1e-51, below the smallest single-precision value of about 1.4e-45. Plain rounding
  // would turn it into 0, a valid BPM, so it has to be refused instead.
  const std::string tiny = "0." + std::string(50, '0') + "1";
  const std::pair<std::string, std::string> cases[] = {
      {std::string(60, '9'), "the BPM \"" + std::string(60, '9') + outOfRange},
      {tiny, "the BPM \"" + tiny + outOfRange},
      {"128,5", "the BPM \"128,5\" is not a number like 128.5 ('.' before decimals)"},
  };
  for (const auto& [bpm, message] : cases) {
    try {
      parseArguments({"add", "T", bpm, "0"});
      // Reached only when nothing was thrown. It records the failure without leaving the loop, so
      // the remaining cases still run.
      ADD_FAILURE() << bpm << " was taken";
    } catch (const UsageError& error) {
      EXPECT_EQ(std::string(error.what()), message);
    }
  }
  // Small alone is no error: 1e-7 lies well inside the single-precision range and is kept.
  EXPECT_EQ(parseArguments({"add", "T", "0.0000001", "0"}).record.bpm, 0.0000001f);
}

TEST(ParseArguments, SaysWhatIsWrongWithATitle) {
  // Positions count from 1. Broken UTF-8 is reported by byte, the rest by character: in "ab" plus
  // a three-byte character, the culprit is character 3. Code points show four hex digits, or six
  // above U+FFFF.
  const std::pair<std::string, std::string> cases[] = {
      {"Caf\xE9", "the title is not UTF-8 text: byte 4 (0xE9) opens no character"},
      {"a\tb", "the title holds a control character, U+0009, as character 2"},
      {"ab\xE6\x97\xA5",
       "the title's character 3, U+65E5, has no Windows-1252 form, which the song file stores"},
      {"\xF0\x9F\x8E\xB5",
       "the title's character 1, U+01F3B5, has no Windows-1252 form, which the song file stores"},
      {FortyInUtf8 + "x", "the title has 41 characters; at most 40 are stored"},
  };
  for (const auto& [title, message] : cases) {
    try {
      parseArguments({"add", title, "128", "0"});
      ADD_FAILURE() << title << " was taken";
    } catch (const UsageError& error) {
      EXPECT_EQ(std::string(error.what()), message);
    }
  }
}

// Stored titles come from players' windows and may hold anything.
TEST(FormatSong, ShowsTheTitleInUtf8AndItsControlCharactersAsCodes) {
  library::SongRecord record;
  // 0x80 and 0x93 are the euro sign and an opening quote in Windows-1252, so they come out as
  // UTF-8. 0x81 has no character there and is shown as a code, like the tab and the newline, which
  // would otherwise break the one-line output.
  record.setTitle("Caf\xE9 \x80\x93\x81\tx\n");
  EXPECT_EQ(
      formatSong(record),
      "\"Caf\xC3\xA9 \xE2\x82\xAC\xE2\x80\x9C\\x81\\x09x\\x0A\"  BPM 0.000  cue 0 ms  length 0 s");
}

TEST(FormatSong, ShowsBlanksThreeDecimalsCueAndLength) {
  library::SongRecord record;
  record.setTitle(" Night Drive (Club Mix) ");
  record.bpm = 128.5f;
  record.cue = 61230;
  record.length = 312;
  EXPECT_EQ(formatSong(record),
            "\" Night Drive (Club Mix) \"  BPM 128.500  cue 61230 ms  length 312 s");
  // The record is reused, so the empty title must also clear the longer one set before.
  record.setTitle("");
  // Three decimals round 99.9999 up to 100.000; the stored value is not changed by that.
  record.bpm = 99.9999f;
  // The command line refuses a negative cue, but a stored record may hold one, and it is shown
  // with its sign.
  record.cue = -5;
  record.length = 0;
  EXPECT_EQ(formatSong(record), "\"\"  BPM 100.000  cue -5 ms  length 0 s");
  // Likewise "nan" cannot be typed as a BPM, yet four stored bytes can form one; listing it must
  // give text, not fail.
  record.bpm = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(formatSong(record), "\"\"  BPM nan  cue -5 ms  length 0 s");
}

}  // namespace
}  // namespace songs
