// The console woken through an eventfd.
#include "linux_midi/doorbell.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>
#include <utility>

namespace linux_midi {
namespace {

void signal(int event) {
  const std::uint64_t one = 1;
  // A full counter (never reached) already wakes the listener.
  [[maybe_unused]] const ssize_t written = write(event, &one, sizeof one);
}

}  // namespace

Doorbell::Doorbell(std::function<void()> wake) : wake_(std::move(wake)) {
  event_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (event_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
  // Started last, once event_ is valid: a throw above leaves no thread to join.
  listener_ = std::thread([this] { listen(); });
}

Doorbell::~Doorbell() {
  // Set before the signal: the other way round, the listener could use up the signal, see no stop
  // and poll forever, hanging the join.
  stopping_.store(true);
  signal(event_);
  listener_.join();
  close(event_);
}

void Doorbell::ring() {
  // Three rings before an answer() write once: only the first finds rung_ false.
  if (!rung_.exchange(true)) signal(event_);
}

void Doorbell::listen() {
  pollfd waiting{.fd = event_, .events = POLLIN, .revents = 0};
  while (!stopping_.load()) {
    std::uint64_t count = 0;
    // A read zeroes the counter; when it is already zero, the read fails at once and poll does the
    // waiting.
    if (read(event_, &count, sizeof count) < 0) {
      poll(&waiting, 1, -1);
      continue;
    }
    // The destructor's signal ends the read too, and must not run wake_.
    if (!stopping_.load()) wake_();
  }
}

}  // namespace linux_midi
