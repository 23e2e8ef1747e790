// Messages of the console's errors as the error report shows them.
#include "base/errors.h"

namespace base {

ConversionError::ConversionError(const std::string& text)
    : std::runtime_error("'" + text + "' is not a valid number") {}

IoError::IoError(std::uint32_t code, const std::string& message)
    : std::runtime_error(message), code_(code) {}

InvalidFloatOp::InvalidFloatOp() : std::runtime_error("Invalid floating point operation") {}

}  // namespace base
