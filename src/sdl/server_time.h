// The display server's times of its input events on the host's clock. The server stamps each
// event in milliseconds on a 32-bit clock of its own (wrapping after 49 days) whose offset from
// the host's no call tells; an event cannot be read before it happened, so each one read gives a
// bound of that offset, and the least bound seen stands for it.
#pragma once

#include <cstdint>

namespace sdl {

class ServerTime {
 public:
  // An event the server stamped `serverMs` is read at `nowMs` on the host's clock: when it
  // happened on that clock, never after `nowMs`.
  std::int64_t read(std::uint32_t serverMs, std::int64_t nowMs);

 private:
  bool seen_ = false;
  std::uint32_t lastServerMs_ = 0;
  std::int64_t lastMs_ = 0;    // the last stamp, unwrapped: the server's time counted on
  std::int64_t offsetMs_ = 0;  // host time less unwrapped server time, the least seen
};

}  // namespace sdl
