// Texts between Windows-1252 and UTF-8.
#include "sdl/text_encoding.h"

#include <gtest/gtest.h>

namespace sdl {
namespace {

// Converts sample texts in both directions and compares the bytes, then checks that bytes survive
// the round trip and what stands in for characters Windows-1252 lacks.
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
  // The counter is an int because an unsigned char could never reach 256; the zero byte is left
  // out.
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
}  // namespace sdl
