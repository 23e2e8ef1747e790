// Windows-1252 and UTF-8.
#include "base/text_encoding.h"

#include <array>
#include <cstdint>

namespace base {
namespace {

// The characters of the bytes 0x80 to 0x9F; the undefined ones stand for themselves.
constexpr std::array<char32_t, 32> HighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// The length of the sequence a lead byte opens, 0 for a byte that opens none.
std::size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  // 0xC0 and 0xC1 could only open overlong forms, so they fall through to 0, as do the
  // continuation bytes 0x80 to 0xBF.
  if (lead >= 0xC2 && lead < 0xE0) return 2;
  if (lead >= 0xE0 && lead < 0xF0) return 3;
  if (lead >= 0xF0 && lead < 0xF5) return 4;
  return 0;
}

// The smallest character each length may carry: below it the sequence is overlong.
constexpr char32_t SmallestOfLength[] = {0, 0, 0x80, 0x800, 0x10000};

bool isSurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDFFF;
}

}  // namespace

char32_t codePointOf(unsigned char byte) {
  if (byte >= 0x80 && byte < 0xA0) return HighControlRange[byte - 0x80];
  return byte;
}

std::optional<char> windows1252Of(char32_t codePoint) {
  // 0x80 to 0x9F must go through the table: 0x81 is found there and stands for itself, while 0x80
  // is not, because that byte means 0x20AC.
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
    return static_cast<char>(codePoint);
  }
  for (std::size_t i = 0; i < HighControlRange.size(); ++i) {
    if (HighControlRange[i] == codePoint) return static_cast<char>(0x80 + i);
  }
  return std::nullopt;
}

std::optional<char32_t> nextUtf8(std::string_view text, std::size_t& at) {
  // Reads without a check, so `at` must be below text.size().
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = sequenceLength(lead);
  if (length == 0 || at + length > text.size()) {
    ++at;
    return std::nullopt;
  }
  // The shifted mask drops the lead's length bits: for length 3 it is 0x0F, so 0xE2 leaves 2.
  char32_t c = length == 1 ? lead : lead & (0x7Fu >> length);
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[at + k]);
    if ((next & 0xC0) != 0x80) {
      // Moving one byte only lets the byte that broke the sequence be read again as a lead: 0xE2
      // 0x41 gives nothing, then 'A'.
      ++at;
      return std::nullopt;
    }
    c = (c << 6) | (next & 0x3Fu);
  }
  // Some leads pass but still decode wrongly: 0xE0 0x80 0x80 gives 0, below 0x800, and 0xF4 0x90
  // 0x80 0x80 gives 0x110000.
  if (c < SmallestOfLength[length] || isSurrogate(c) || c > 0x10FFFF) {
    ++at;
    return std::nullopt;
  }
  at += length;
  return c;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // 0x20AC is split into 2, 2 and 0x2C, written as 0xE2 0x82 0xAC.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string utf8FromWindows1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char byte : text) appendUtf8(out, codePointOf(static_cast<unsigned char>(byte)));
  return out;
}

std::string windows1252FromUtf8(std::string_view utf8) {
  std::string out;
  for (std::size_t at = 0; at < utf8.size();) {
    const auto c = nextUtf8(utf8, at);
    // nextUtf8 moves `at` on even when it fails, so the loop ends. A cut-off 0xE2 0x82 gives two
    // '?', a whole character the code page lacks just one.
    out += c ? windows1252Of(*c).value_or('?') : '?';
  }
  return out;
}

}  // namespace base
