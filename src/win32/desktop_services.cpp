// The shell's open, the local time of day and the locale's decimal separator on Windows.
#include "win32/desktop_services.h"

#include <windows.h>
#include <shellapi.h>

namespace win32 {

void Shell::open(const std::string& target) {
  ShellExecuteA(nullptr, nullptr, target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

platform::TimeOfDay LocalClock::timeOfDay() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return {now.wHour, now.wMinute, now.wSecond, now.wMilliseconds};
}

char Locale::decimalSeparator() {
  char separator[4] = {};
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator) < 2) {
    return '.';
  }
  return separator[0];
}

}  // namespace win32
