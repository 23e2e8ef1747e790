// The bus connection's watch.
#include "mpris/bus_watch.h"

#include <poll.h>

namespace mpris {
namespace {

// How often the watch looks whether it is to stop.
constexpr int StopCheckMs = 100;

}  // namespace

// The thread starts inside the initializer list and runs watch() at once. The class declares
// thread_ last, so the mutex, the condition and both flags exist before it reads them.
BusWatch::BusWatch(int fd, std::function<void()> wakeHost)
    : fd_(fd), wakeHost_(std::move(wakeHost)), thread_([this] { watch(); }) {}

BusWatch::~BusWatch() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  armed_.notify_one();
  thread_.join();
}

void BusWatch::rearm() {
  {
    const std::lock_guard lock(mutex_);
    watching_ = true;
  }
  armed_.notify_one();
}

void BusWatch::watch() {
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      armed_.wait(lock, [this] { return watching_ || stop_; });
      if (stop_) return;
    }
    pollfd watched{fd_, POLLIN, 0};
    // A timeout or an error goes back to the top, where stop_ is read again.
    if (::poll(&watched, 1, StopCheckMs) <= 0) continue;
    {
      const std::lock_guard lock(mutex_);
      // Cleared before the host is woken: a rearm() that comes while wakeHost_ still runs then
      // stays in force.
      watching_ = false;
    }
    wakeHost_();
  }
}

}  // namespace mpris
