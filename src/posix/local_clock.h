// The local time of day on a POSIX system, to the millisecond.
#pragma once

#include "platform/desktop_services.h"

namespace posix {

class LocalClock final : public platform::LocalClock {
 public:
  // clock_gettime(CLOCK_REALTIME) in the local time zone (localtime_r).
  platform::TimeOfDay timeOfDay() override;
};

}  // namespace posix
