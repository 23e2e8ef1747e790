// The shell's open, the local time of day and the locale's decimal separator on Windows.
#pragma once

#include "platform/desktop_services.h"

namespace win32 {

class Shell final : public platform::Shell {
 public:
  void open(const std::string& target) override;
};

class LocalClock final : public platform::LocalClock {
 public:
  platform::TimeOfDay timeOfDay() override;
};

// The user's decimal separator as the control panel sets it; '.' when it cannot be read.
class Locale final : public platform::Locale {
 public:
  char decimalSeparator() override;
};

}  // namespace win32
