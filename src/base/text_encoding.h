// The console's 8-bit texts are Windows-1252; the Linux desktop and terminal speak UTF-8.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace base {

// The character of a Windows-1252 byte. 0x80 to 0x9F hold the euro sign, typographic quotes,
// dashes and a few letters; the five bytes the code page leaves undefined stand for the control
// characters of the same number, as Windows converts them.
char32_t codePointOf(unsigned char byte);
// The byte of a character in Windows-1252, undefined bytes' control characters included;
// nothing for a character the code page lacks.
std::optional<char> windows1252Of(char32_t codePoint);

// The character of the well-formed UTF-8 sequence at `at`, which then moves past it; nothing
// for a byte that opens no such sequence (overlong, a surrogate, beyond U+10FFFF, cut short),
// and `at` then moves past that byte alone.
std::optional<char32_t> nextUtf8(std::string_view text, std::size_t& at);
void appendUtf8(std::string& out, char32_t codePoint);

// Each byte as its character, so a text goes to UTF-8 and back unchanged.
std::string utf8FromWindows1252(std::string_view text);
// Each character the code page has becomes its byte; others (and broken UTF-8) become '?'.
std::string windows1252FromUtf8(std::string_view utf8);

}  // namespace base
