// Windows-1252 and UTF-8: the code page both ways, the UTF-8 sequences that are well formed, and
// whole texts between the two.
#include "base/text_encoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace base {
namespace {

// Checks the code page and UTF-8 one character at a time, then whole texts converted between them.
// The single-character functions answer with an empty optional where there is no result, and the
// text conversions put a question mark in that place. Tables of rows drive most checks, and a
// failing row prints its label.
TEST(Windows1252, MapsTheHighControlRangeToItsCharacters) {
  EXPECT_EQ(codePointOf(0x80), 0x20ACu);
  EXPECT_EQ(codePointOf(0x93), 0x201Cu);
  EXPECT_EQ(codePointOf(0x9F), 0x0178u);
  EXPECT_EQ(codePointOf(0x81), 0x81u);
  EXPECT_EQ(codePointOf('A'), 0x41u);
  EXPECT_EQ(codePointOf(0xE9), 0xE9u);
}

TEST(Windows1252, EveryByteIsTheByteOfItsCharacterAndNothingElseHasOne) {
  for (int byte = 0; byte < 256; ++byte) {
    EXPECT_EQ(windows1252Of(codePointOf(static_cast<unsigned char>(byte))),
              std::optional<char>(static_cast<char>(byte)))
        << byte;
  }
  // Mostly near misses: 0x100 follows the last Latin-1 character, 0x2015 the em dash and 0x20AD
  // the euro sign, so a range that reaches one too far is caught.
  for (const char32_t lacking : {0x100u, 0x152u - 1, 0x2015u, 0x20ADu, 0x65E5u, 0x1F3B5u}) {
    EXPECT_EQ(windows1252Of(lacking), std::nullopt) << static_cast<std::uint32_t>(lacking);
  }
}

// The characters read, 0 where a byte opens no well-formed sequence.
std::vector<char32_t> decoded(const std::string& text) {
  std::vector<char32_t> characters;
  // The loop ends only because nextUtf8 also moves on when it refuses a byte, by one byte each
  // time: E2 82 at the end gives two zeros.
  for (std::size_t at = 0; at < text.size();) characters.push_back(nextUtf8(text, at).value_or(0));
  return characters;
}

TEST(Utf8, ReadsWellFormedSequencesAndRefusesTheRestByteByByte) {
  // Some literals are split because a hex escape takes in every hex digit after it: "\xC3A" would
  // be one escape. The overlong C0 AF would otherwise decode to a slash, and ED A0 80 to the
  // surrogate U+D800.
  const struct {
    const char* what;
    std::string text;
    std::vector<char32_t> characters;
  } cases[] = {
      {"ASCII", "Ab", {'A', 'b'}},
      {"two bytes", "\xC3\xA9", {0xE9}},
      {"three bytes", "\xE2\x82\xAC", {0x20AC}},
      {"four bytes", "\xF0\x9F\x8E\xB5", {0x1F3B5}},
      {"the last character", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
      {"a lone continuation byte", "\x80x", {0, 'x'}},
      {"cut short at the end", "x\xE2\x82", {'x', 0, 0}},
      {"cut short by ASCII",
       "\xC3"
       "A",
       {0, 'A'}},
      {"overlong in two bytes", "\xC0\xAF", {0, 0}},
      {"overlong in three bytes", "\xE0\x80\xAF", {0, 0, 0}},
      {"overlong in four bytes", "\xF0\x80\x80\xAF", {0, 0, 0, 0}},
      {"a surrogate", "\xED\xA0\x80", {0, 0, 0}},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", {0, 0, 0, 0}},
      {"a byte that opens nothing", "\xFF", {0}},
  };
  for (const auto& row : cases) EXPECT_EQ(decoded(row.text), row.characters) << row.what;
}

TEST(Utf8, WritesWhatItReads) {
  // The values sit on both sides of each change in length, such as 0x7F with one byte and 0x80
  // with two.
  for (const char32_t c : {0x0u, 0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xFFFFu, 0x10000u, 0x10FFFFu}) {
    std::string text;
    appendUtf8(text, c);
    std::size_t at = 0;
    EXPECT_EQ(nextUtf8(text, at), std::optional<char32_t>(c)) << static_cast<std::uint32_t>(c);
    // The reader must have used up exactly the bytes that were written.
    EXPECT_EQ(at, text.size());
  }
  EXPECT_EQ(utf8FromWindows1252("Caf\xE9 \x80\x81"), "Caf\xC3\xA9 \xE2\x82\xAC\xC2\x81");
}

// ---- whole texts ----

struct Conversion {
  const char* what;
  std::string utf8;
  std::string windows1252;
};

const Conversion BothWays[] = {
    {"plain ASCII", "Corvane 1.3a", "Corvane 1.3a"},
    {"Latin-1 letters",
     "Gr\xC3\xBC\xC3\x9F"
     "e",
     "Gr\xFC\xDF"
     "e"},
    {"the euro sign", "\xE2\x82\xAC", "\x80"},
    {"curly quotes and a dash",
     "\xE2\x80\x9C"
     "a\xE2\x80\x9D \xE2\x80\x93",
     "\x93"
     "a\x94 \x96"},
    {"the last of the range", "\xC5\xB8\xC3\xBF", "\x9F\xFF"},
    {"an undefined byte stands for itself", "\xC2\x81", "\x81"},
};

TEST(TextEncoding, ConvertsBothWays) {
  for (const Conversion& c : BothWays) {
    EXPECT_EQ(windows1252FromUtf8(c.utf8), c.windows1252) << c.what;
    EXPECT_EQ(utf8FromWindows1252(c.windows1252), c.utf8) << c.what;
  }
}

TEST(TextEncoding, EveryByteComesBackUnchanged) {
  std::string all;
  // Starts at 1, so the zero byte is not part of this round trip.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(windows1252FromUtf8(utf8FromWindows1252(all)), all);
}

TEST(TextEncoding, WhatTheCodePageLacksBecomesAQuestionMark) {
  const Conversion cases[] = {
      {"a CJK character",
       "a\xE6\x97\xA5"
       "b",
       "a?b"},
      {"an emoji", "\xF0\x9F\x8E\xB5", "?"},
      {"a lone continuation byte",
       "\x80"
       "x",
       "?x"},
      {"a sequence cut short at the end", "x\xE2\x82", "x??"},
      {"a sequence cut short by ASCII",
       "\xC3"
       "A",
       "?A"},
      {"an overlong encoding", "\xC0\xAF", "??"},
  };
  for (const Conversion& c : cases) EXPECT_EQ(windows1252FromUtf8(c.utf8), c.windows1252) << c.what;
}

}  // namespace
}  // namespace base
