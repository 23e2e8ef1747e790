// Small outside services: the shell's open, the local time of day, the locale's number format.
#pragma once

#include <string>

namespace platform {

class Shell {
 public:
  virtual ~Shell() = default;
  // Opens a document or address with the program registered for it: no verb, no parameters,
  // no working folder, a normal window. Failures are not reported.
  virtual void open(const std::string& target) = 0;
};

struct TimeOfDay {
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

class LocalClock {
 public:
  virtual ~LocalClock() = default;
  virtual TimeOfDay timeOfDay() = 0;
};

class Locale {
 public:
  virtual ~Locale() = default;
  // The character numbers use before their decimals: ',' on a German system, '.' on an English one.
  virtual char decimalSeparator() = 0;
};

}  // namespace platform
