// The display server's event times on the host's clock.
#include "sdl/server_time.h"

#include <algorithm>

namespace sdl {

std::int64_t ServerTime::read(std::uint32_t serverMs, std::int64_t nowMs) {
  // Stamps lie close together: the signed distance to the last one goes across the wrap.
  const std::int64_t unwrapped =
      seen_ ? lastMs_ + static_cast<std::int32_t>(serverMs - lastServerMs_) : serverMs;
  offsetMs_ = seen_ ? std::min(offsetMs_, nowMs - unwrapped) : nowMs - unwrapped;
  seen_ = true;
  lastServerMs_ = serverMs;
  lastMs_ = unwrapped;
  return std::min(unwrapped + offsetMs_, nowMs);
}

}  // namespace sdl
