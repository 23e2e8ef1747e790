// How the ports' threads wake the console: one non-blocking eventfd write, from JACK's realtime
// thread too, and only when no wake is waiting already; a thread of its own waits on it and
// runs the host's wake.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace linux_midi {

class Doorbell {
 public:
  explicit Doorbell(std::function<void()> wake);
  ~Doorbell();
  Doorbell(const Doorbell&) = delete;
  Doorbell& operator=(const Doorbell&) = delete;

  // Something arrived: takes no lock, allocates nothing, never blocks.
  void ring();
  // The console takes what arrived: the next arrival rings again.
  void answer() { rung_.store(false); }

 private:
  void listen();

  std::function<void()> wake_;
  int event_ = -1;
  std::atomic<bool> rung_{false};
  std::atomic<bool> stopping_{false};
  std::thread listener_;
};

}  // namespace linux_midi
