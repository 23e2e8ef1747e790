// Messages handed from one thread to another without a lock: one thread pushes, one takes, and
// neither allocates after the queue is made, so that JACK's realtime thread may be either.
// Its indices are atomics, so that a thread sanitizer sees the hand-over as the processor does.
#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

#include "platform/midi_ports.h"

namespace linux_midi {

class MessageQueue {
 public:
  explicit MessageQueue(std::size_t capacity) : slots_(capacity) {}

  // On the pushing thread: false when the queue is full, the message then left out.
  bool push(const platform::MidiMessage& message) {
    const std::size_t tail = tail_.load(std::memory_order_relaxed);
    if (tail - head_.load(std::memory_order_acquire) == slots_.size()) return false;
    slots_[tail % slots_.size()] = message;
    tail_.store(tail + 1, std::memory_order_release);
    return true;
  }
  // On the taking thread: the oldest message, left in the queue until pop; none when empty.
  const platform::MidiMessage* front() const {
    const std::size_t head = head_.load(std::memory_order_relaxed);
    if (head == tail_.load(std::memory_order_acquire)) return nullptr;
    return &slots_[head % slots_.size()];
  }
  void pop() { head_.store(head_.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

 private:
  std::vector<platform::MidiMessage> slots_;
  std::atomic<std::size_t> head_{0};  // the next to take
  std::atomic<std::size_t> tail_{0};  // the next to fill
};

}  // namespace linux_midi
