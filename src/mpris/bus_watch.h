// Wakes the host's loop when the session bus has something to be taken in, so that a player's
// answer is handed to the console at once and not at the next timer.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace mpris {

// A thread that watches the bus connection's file: once it is readable it wakes the host and
// waits until the bus was processed (rearm()) before it watches again.
class BusWatch {
 public:
  // `fd` is the connection's; `wakeHost` is safe to call from any thread.
  BusWatch(int fd, std::function<void()> wakeHost);
  ~BusWatch();
  BusWatch(const BusWatch&) = delete;
  BusWatch& operator=(const BusWatch&) = delete;

  // Called on the console's thread once the bus was processed.
  void rearm();

 private:
  void watch();

  int fd_ = -1;
  std::function<void()> wakeHost_;
  std::mutex mutex_;
  std::condition_variable armed_;
  bool watching_ = true;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace mpris
