// The decimal separator of a locale, read through a locale object of its own (newlocale), so
// the process's locale never changes.
#include "posix/locale.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdio>
#include <optional>

#include "base/text_encoding.h"

namespace posix {
namespace {

// The one character of a UTF-8 text, or nothing for none or more than one.
std::optional<char32_t> onlyCharacter(const std::string& utf8) {
  std::size_t at = 0;
  const std::optional<char32_t> c = base::nextUtf8(utf8, at);
  if (!c || at != utf8.size()) return std::nullopt;
  return c;
}

std::string codeText(const std::string& radix, const std::optional<char32_t>& c) {
  if (c) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(*c));
    return text;
  }
  std::string bytes;
  for (const unsigned char byte : radix) {
    char text[8];
    std::snprintf(text, sizeof text, "%s0x%02X", bytes.empty() ? "" : " ", byte);
    bytes += text;
  }
  return "of the bytes " + bytes;
}

}  // namespace

// A single byte in a locale that is not UTF-8 is taken as it stands, as the console always
// took it.
char consoleSeparator(const std::string& radix, const std::string& codeset, std::string& note) {
  note.clear();
  if (radix.empty()) return '.';
  if (radix.size() == 1 && (static_cast<unsigned char>(radix[0]) < 0x80 || codeset != "UTF-8")) {
    return radix[0];
  }
  const std::optional<char32_t> c =
      codeset == "UTF-8" ? onlyCharacter(radix) : std::optional<char32_t>();
  if (c) {
    if (const std::optional<char> byte = base::windows1252Of(*c)) return *byte;
  }
  note = "the locale's decimal separator, " + codeText(radix, c) +
         ", is no character of the console's (Windows-1252): numbers are written with '.'";
  return '.';
}

Locale::Locale(const char* name) {
  const locale_t numeric = ::newlocale(LC_NUMERIC_MASK | LC_CTYPE_MASK, name, locale_t{});
  if (numeric == locale_t{}) return;
  const char* radix = ::nl_langinfo_l(RADIXCHAR, numeric);
  const char* codeset = ::nl_langinfo_l(CODESET, numeric);
  separator_ = consoleSeparator(radix ? radix : "", codeset ? codeset : "", note_);
  ::freelocale(numeric);
}

}  // namespace posix
