// The outside stand-ins of the console tests.
#include "support/console/outside_fakes.h"

#include <stdlib.h>

#include <stdexcept>

namespace console_test {

platform::TimeOfDay ClockTimeOfDay::timeOfDay() {
  constexpr std::int64_t DayMs = 24 * 3600 * 1000;
  const std::int64_t ms = (startMs_ + clock_.nowMs()) % DayMs;
  return {.hour = static_cast<int>(ms / 3600000),
          .minute = static_cast<int>(ms / 60000 % 60),
          .second = static_cast<int>(ms / 1000 % 60),
          .millisecond = static_cast<int>(ms % 1000)};
}

std::filesystem::path freshFolder(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp " + pattern);
  return pattern;
}

}  // namespace console_test
