// The decimal separator of the user's locale on a POSIX system.
#pragma once

#include <string>

#include "platform/desktop_services.h"

namespace posix {

// The console's separator for a locale's: the locale's own when it is one character of the
// console's character set (Windows-1252), the full stop otherwise. `radix` is the locale's
// separator in its character set `codeset`. `note` gets, for a separator that falls back, a
// sentence that says so; it is emptied otherwise.
char consoleSeparator(const std::string& radix, const std::string& codeset, std::string& note);

class Locale final : public platform::Locale {
 public:
  // Reads the numeric format of the named locale once; "" is the user's locale from the
  // environment (LC_ALL, LC_NUMERIC, LANG). The process's own locale is left as it is. A
  // locale that cannot be loaded reads as "C", whose separator is '.'.
  explicit Locale(const char* name = "");
  char decimalSeparator() override { return separator_; }
  // Why the separator is not the locale's own; empty when it is.
  const std::string& note() const { return note_; }

 private:
  char separator_ = '.';
  std::string note_;
};

}  // namespace posix
