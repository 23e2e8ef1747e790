// The errors the console raises inside handlers; the dispatcher shows them in the error report.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace base {

// A text that is not a number in the locale's format.
class ConversionError : public std::runtime_error {
 public:
  explicit ConversionError(const std::string& text);
};

// A failed file action, carrying the system's error code. The message is shown as it stands:
// it names the file and says what failed, in words and with the code.
class IoError : public std::runtime_error {
 public:
  IoError(std::uint32_t code, const std::string& message);
  std::uint32_t code() const { return code_; }

 private:
  std::uint32_t code_ = 0;
};

// A floating-point operation without a result: a division by zero, a value that does not fit.
class InvalidFloatOp : public std::runtime_error {
 public:
  InvalidFloatOp();
};

}  // namespace base
