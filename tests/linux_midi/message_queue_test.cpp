// The queue between JACK's thread and the console's: every message once, in order, none taken
// from an empty queue and none pushed into a full one.
#include "linux_midi/message_queue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

namespace {

// The number in two 7-bit digits, low one first: 200 becomes 72 and 1. The bytes repeat only after
// 16384 numbers, so neighbours never compare equal.
platform::MidiMessage numbered(int i) {
  return {0xB0, static_cast<std::uint8_t>(i % 128), static_cast<std::uint8_t>(i / 128 % 128),
          std::nullopt};
}

TEST(MessageQueue, KeepsWhatFitsInOrderAndRefusesTheRest) {
  linux_midi::MessageQueue queue(4);
  EXPECT_EQ(queue.front(), nullptr);
  // The later rounds refill a queue that was already full and emptied.
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(queue.push(numbered(i)));
    EXPECT_FALSE(queue.push(numbered(9))) << "a full queue took a message";
    for (int i = 0; i < 4; ++i) {
      ASSERT_NE(queue.front(), nullptr);
      EXPECT_EQ(*queue.front(), numbered(i));
      queue.pop();
    }
    EXPECT_EQ(queue.front(), nullptr);
  }
}

TEST(MessageQueue, HandsEveryMessageFromOneThreadToAnother) {
  constexpr int Count = 200000;
  // Far smaller than Count, so the pushing thread gets at most 64 messages ahead and then has to
  // retry.
  linux_midi::MessageQueue queue(64);
  std::thread pushing([&queue] {
    for (int i = 0; i < Count; ++i)
      while (!queue.push(numbered(i))) std::this_thread::yield();
  });
  int taken = 0;
  bool inOrder = true;
  while (taken < Count) {
    const platform::MidiMessage* message = queue.front();
    if (message == nullptr) {
      std::this_thread::yield();
      continue;
    }
    // Compared before pop, while the message is still the front. A mismatch is only noted: a fatal
    // assertion here would return with the thread unjoined, which terminates the program.
    inOrder = inOrder && *message == numbered(taken);
    queue.pop();
    ++taken;
  }
  pushing.join();
  EXPECT_TRUE(inOrder);
  EXPECT_EQ(queue.front(), nullptr);
}

}  // namespace
