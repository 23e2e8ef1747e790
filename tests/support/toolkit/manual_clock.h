// A clock that moves only when a test says so: virtual time in milliseconds.
#pragma once

#include <cstdint>

#include "ui/host.h"

namespace toolkit_test {

class ManualClock final : public ui::Clock {
 public:
  explicit ManualClock(std::int64_t startMs = 0) : nowMs_(startMs) {}
  std::int64_t nowMs() override { return nowMs_; }
  void advance(std::int64_t ms) { nowMs_ += ms; }

 private:
  std::int64_t nowMs_ = 0;
};

}  // namespace toolkit_test
