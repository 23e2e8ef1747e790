// The decimal separator of the user's locale on a POSIX system.
#pragma once

#include "platform/desktop_services.h"

namespace posix {

class Locale final : public platform::Locale {
 public:
  // Reads the numeric format of the named locale once; "" is the user's locale from the
  // environment (LC_ALL, LC_NUMERIC, LANG). The process's own locale is left as it is. A
  // locale that cannot be loaded reads as "C", whose separator is '.'.
  explicit Locale(const char* name = "");
  char decimalSeparator() override { return separator_; }

 private:
  char separator_ = '.';
};

}  // namespace posix
