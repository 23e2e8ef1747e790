// The outside stand-ins of the console tests.
#include "support/console/outside_fakes.h"

#include <stdlib.h>

#include <stdexcept>

#include "driver/driver_link.h"

namespace console_test {

// Derives a time of day from the test clock, forwards driver calls with chosen faults laid over
// the results, and makes unique temporary folders. The faults are read anew at each call, so a
// test can switch them in mid-run. What no fault covers reaches the wrapped driver unchanged.
platform::TimeOfDay ClockTimeOfDay::timeOfDay() {
  constexpr std::int64_t DayMs = 24 * 3600 * 1000;
  // The remainder wraps at midnight: a start of 86399000 ms with the clock at 1500 gives 500,
  // which is 00:00:00.500.
  const std::int64_t ms = (startMs_ + clock_.nowMs()) % DayMs;
  return {.hour = static_cast<int>(ms / 3600000),
          .minute = static_cast<int>(ms / 60000 % 60),
          .second = static_cast<int>(ms / 1000 % 60),
          .millisecond = static_cast<int>(ms % 1000)};
}

platform::DriverHandle FaultyDriver::openDriver(const char* name) {
  return faults.openFails ? 0 : driver_.openDriver(name);
}

std::int32_t FaultyDriver::sendDriverMessage(platform::DriverHandle driver, std::uint32_t message,
                                             std::int32_t lParam1, std::int32_t lParam2) {
  // The wrapped driver gets the message even when its answer is replaced below.
  const std::int32_t answer = driver_.sendDriverMessage(driver, message, lParam1, lParam2);
  if (message == driver::CardQuery) return faults.cardQueryAnswer.value_or(answer);
  if (message == driver::VersionQuery) return faults.versionQueryAnswer.value_or(answer);
  return answer;
}

std::uint32_t FaultyDriver::globalAllocLock16(std::uint16_t flags, std::uint32_t size,
                                              std::uint16_t* handle) {
  if (!faults.allocationFails) return driver_.globalAllocLock16(flags, size, handle);
  *handle = 0;
  return 0;
}

void* FaultyDriver::getVdmPointer(std::uint32_t address, std::uint32_t size, bool protectedMode) {
  return faults.mappingFails ? nullptr : driver_.getVdmPointer(address, size, protectedMode);
}

std::filesystem::path freshFolder(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
  // mkdtemp writes the unique name over the six X's in place, so pattern holds the real path
  // afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp " + pattern);
  return pattern;
}

}  // namespace console_test
