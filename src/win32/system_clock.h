// The host's monotonic clock in milliseconds, from the performance counter.
#pragma once

#include <cstdint>

#include "ui/host.h"

namespace win32 {

class SystemClock final : public ui::Clock {
 public:
  SystemClock();
  std::int64_t nowMs() override;

 private:
  std::int64_t frequency_ = 1;
};

}  // namespace win32
