// Tests of the simulated 16-bit heap: addresses, mapping, freeing and the leak count.
#include "sim/heap16.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

class Heap16Test : public ::testing::Test {
 protected:
  sim::Heap16 heap;
  std::uint16_t handle = 0;
};

TEST_F(Heap16Test, HandsOutSelectorAddressesAndHandles) {
  // The address holds the selector in its upper 16 bits and offset 0 below. The handle is the
  // selector less one, 0x0106 for 0x0107, and the next block's selector is 8 higher.
  const std::uint32_t first = heap.allocLock(0x40, 10, &handle);
  EXPECT_EQ(first, 0x01070000u);
  EXPECT_EQ(handle, 0x0106);
  std::uint16_t second = 0;
  EXPECT_EQ(heap.allocLock(0x40, 8, &second), 0x010F0000u);
  EXPECT_EQ(second, 0x010E);
  EXPECT_EQ(heap.liveBlocks(), 2u);
}

TEST_F(Heap16Test, ZeroFillsOnlyWhenAsked) {
  const auto* zeroed =
      static_cast<std::uint8_t*>(heap.map(heap.allocLock(0x40, 4, &handle), 4, true));
  // Without flag 0x40 the bytes come filled with 0xCC, so code that counts on zeroed memory shows
  // itself.
  const auto* raw = static_cast<std::uint8_t*>(heap.map(heap.allocLock(0, 4, &handle), 4, true));
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(zeroed[i], 0);
    EXPECT_EQ(raw[i], 0xCC);
  }
}

TEST_F(Heap16Test, MapsOnlyWithinALiveBlockInProtectedMode) {
  const std::uint32_t address = heap.allocLock(0x40, 10, &handle);
  auto* flat = static_cast<std::uint8_t*>(heap.map(address, 10, true));
  ASSERT_NE(flat, nullptr);
  // Offset 4 plus 6 bytes ends exactly at the block's 10; asking for 7 would pass the end and gets
  // nullptr.
  EXPECT_EQ(heap.map(address + 4, 6, true), flat + 4);
  EXPECT_EQ(heap.map(address + 4, 7, true), nullptr);
  EXPECT_EQ(heap.map(address, 11, true), nullptr);
  EXPECT_EQ(heap.map(address, 10, false), nullptr);
  // Adding 0x80000 raises the selector by 8, to 0x010F, which has not been handed out.
  EXPECT_EQ(heap.map(address + 0x80000, 1, true), nullptr);
  EXPECT_EQ(heap.map(0, 1, true), nullptr);
}

// A free answers 0 on success and gives the handle back on failure. Failed frees go to badFrees()
// and leave frees() alone.
TEST_F(Heap16Test, FreesByHandleAndCountsWhatIsLeft) {
  const std::uint32_t address = heap.allocLock(0x40, 10, &handle);
  EXPECT_EQ(heap.free(handle), 0);
  EXPECT_EQ(heap.map(address, 1, true), nullptr);
  EXPECT_EQ(heap.free(handle), handle) << "a second free finds no block";
  EXPECT_EQ(heap.free(0x0107), 0x0107) << "a selector is not a handle";
  EXPECT_EQ(heap.liveBlocks(), 0u);
  EXPECT_EQ(heap.allocations(), 1u);
  EXPECT_EQ(heap.frees(), 1u);
  EXPECT_EQ(heap.badFrees(), 2u);
}

// 100000 rounds are far more than the 8160 selectors there are, so this passes only if a freed
// selector is used again.
TEST_F(Heap16Test, ReusesFreedSelectorsSoLongRunsNeverRunOut) {
  for (int i = 0; i < 100000; ++i) {
    ASSERT_EQ(heap.allocLock(0x40, 10, &handle), 0x01070000u);
    ASSERT_EQ(heap.free(handle), 0);
  }
  EXPECT_EQ(heap.liveBlocks(), 0u);
}

TEST_F(Heap16Test, FailsWhenTold) {
  heap.setAllocationsFail(true);
  // A marker value: a failed allocation must leave the caller's handle as it was.
  handle = 77;
  EXPECT_EQ(heap.allocLock(0x40, 10, &handle), 0u);
  EXPECT_EQ(handle, 77);
  heap.setAllocationsFail(false);
  EXPECT_EQ(heap.allocLock(0x40, 0, &handle), 0u) << "an empty block";
  EXPECT_EQ(heap.allocLock(0x40, 0x10001, &handle), 0u) << "more than 64 KB";
  EXPECT_EQ(heap.allocations(), 0u);
}

TEST_F(Heap16Test, FailsWhenEverySelectorIsTaken) {
  std::size_t taken = 0;
  while (heap.allocLock(0x40, 1, &handle) != 0) ++taken;
  // Selectors run from 0x0107 to 0xFFFF in steps of 8: 65272 / 8 + 1 = 8160. The failed last call
  // left handle at the last block taken, which is why it can be freed next.
  EXPECT_EQ(taken, (0xFFFFu - 0x0107u) / 8 + 1);
  EXPECT_EQ(heap.free(handle), 0);
  EXPECT_NE(heap.allocLock(0x40, 1, &handle), 0u);
}

}  // namespace
