// Tests of the driver link: block layouts and the allocate/fill/send/free sequence.
#include "driver/driver_link.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Checks the bytes of the two parameter blocks, then the calls that carry such a block to a 16-bit
// driver. The encoders are compared with byte tables. SendChannelParam and SendMixerParam run
// against RecordingDriverSystem, which logs each allocation, mapping, send and free as text and
// keeps a copy of the block as it was when sent. The order matters: a block is allocated, mapped,
// filled, sent and then freed, and the free must also happen when mapping fails.
struct ChannelCase {
  std::uint16_t channel;
  std::uint16_t param;
  std::uint32_t value;
  Bytes bytes;
};

class ChannelBlockTest : public ::testing::TestWithParam<ChannelCase> {};

// The block is 10 bytes: two for the channel, four for the parameter and four for the value. With
// natural alignment the parameter would start at offset 4 instead of 2. The 16-bit parameter is
// widened with zeros, so 0xFFFF becomes FF FF 00 00.
TEST_P(ChannelBlockTest, EncodesPackedLittleEndian) {
  const ChannelCase& c = GetParam();
  const auto block = driver::encodeChannelParamBlock(c.channel, c.param, c.value);
  EXPECT_EQ(Bytes(block.begin(), block.end()), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChannelBlockTest,
    ::testing::Values(
        //          channel param value        ch lo/hi    param (u32)             value (u32)
        ChannelCase{0, 0, 0x664080, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x40, 0x66, 0x00}},
        ChannelCase{1, 0, 0x804040, {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x40, 0x80, 0x00}},
        ChannelCase{0, 4, 0x10000, {0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00}},
        ChannelCase{1, 4, 81920, {0x01, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x40, 0x01, 0x00}},
        ChannelCase{0x1234,
                    0xABCD,
                    0xDEADBEEF,
                    {0x34, 0x12, 0xCD, 0xAB, 0x00, 0x00, 0xEF, 0xBE, 0xAD, 0xDE}},
        ChannelCase{0xFFFF,
                    0xFFFF,
                    0xFFFFFFFF,
                    {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}}));

struct MixerCase {
  std::uint16_t control;
  std::int32_t value;
  Bytes bytes;
};

class MixerBlockTest : public ::testing::TestWithParam<MixerCase> {};

// The block is 8 bytes, with the control widened with zeros and the value in two's complement. 14
// * 257 is 0x0E0E, the same byte twice. -92 * 257 is -23644, or 0xFFFFA3A4, where the borrow makes
// the second byte A3 rather than A4.
TEST_P(MixerBlockTest, EncodesPackedLittleEndian) {
  const MixerCase& c = GetParam();
  const auto block = driver::encodeMixerParamBlock(c.control, c.value);
  EXPECT_EQ(Bytes(block.begin(), block.end()), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MixerBlockTest,
    ::testing::Values(
        //        control value     control (u32)           value (i32)
        MixerCase{55, 0, {0x37, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        MixerCase{55, 14 * 257, {0x37, 0x00, 0x00, 0x00, 0x0E, 0x0E, 0x00, 0x00}},
        MixerCase{55, -92 * 257, {0x37, 0x00, 0x00, 0x00, 0xA4, 0xA3, 0xFF, 0xFF}},
        MixerCase{53, -86 * 257, {0x35, 0x00, 0x00, 0x00, 0xAA, 0xA9, 0xFF, 0xFF}},
        MixerCase{53, -1, {0x35, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
        MixerCase{0xFFFF, INT32_MIN, {0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80}}));

// Records every call, hands out blocks from a small heap and copies a block's bytes as the
// driver sees them when the message arrives.
class RecordingDriverSystem final : public platform::DriverSystem {
 public:
  std::vector<std::string> calls;
  std::vector<Bytes> sentBlocks;
  bool failAllocation = false;
  bool failMapping = false;
  // Differs from the 0 that the send functions return on failure, so a test can tell the driver's
  // answer from a send that never happened.
  std::int32_t answer = 7;

  platform::DriverHandle openDriver(const char*) override { return 0; }
  void closeDriver(platform::DriverHandle) override {}

  std::int32_t sendDriverMessage(platform::DriverHandle driver, std::uint32_t message,
                                 std::int32_t lParam1, std::int32_t lParam2) override {
    calls.push_back("send " + std::to_string(driver) + " " + std::to_string(message) + " " +
                    std::to_string(lParam1) + " " + std::to_string(lParam2));
    // The second parameter is the block's address. The bytes are copied now because the block is
    // gone by the time the test looks; an address without a block is recorded as empty.
    const auto block = blocks_.find(static_cast<std::uint32_t>(lParam2));
    sentBlocks.push_back(block == blocks_.end() ? Bytes{} : block->second.bytes);
    return answer;
  }

  std::uint32_t globalAllocLock16(std::uint16_t flags, std::uint32_t size,
                                  std::uint16_t* handle) override {
    calls.push_back("alloc " + std::to_string(flags) + " " + std::to_string(size));
    // Fails before a handle is used up or written to the caller, though the attempt is already
    // logged.
    if (failAllocation) return 0;
    const std::uint16_t next = nextHandle_++;
    // The handle forms the high word and the offset is 0: handle 0x0117 gives 0x01170000.
    const std::uint32_t address = static_cast<std::uint32_t>(next) << 16;
    // Garbage, so that a block sent unfilled shows.
    blocks_[address] = Block{next, Bytes(size, 0xCC)};
    *handle = next;
    return address;
  }

  void* getVdmPointer(std::uint32_t address, std::uint32_t size, bool protectedMode) override {
    calls.push_back("map " + std::to_string(address) + " " + std::to_string(size) + " " +
                    (protectedMode ? "pm" : "rm"));
    if (failMapping) return nullptr;
    // Hands out the block's own storage, so what the sender writes is what sendDriverMessage later
    // copies. The pointer holds until the block is erased. An unknown address throws.
    return blocks_.at(address).bytes.data();
  }

  std::uint16_t globalFree16(std::uint16_t handle) override {
    calls.push_back("free " + std::to_string(handle));
    // Blocks are keyed by address, so the handle has to be searched for. The result is 0 on
    // success and the handle itself if no block has it, as with the Windows GlobalFree.
    for (auto it = blocks_.begin(); it != blocks_.end(); ++it) {
      if (it->second.handle == handle) {
        blocks_.erase(it);
        return 0;
      }
    }
    return handle;
  }

  std::size_t liveBlocks() const { return blocks_.size(); }

 private:
  struct Block {
    std::uint16_t handle = 0;
    Bytes bytes;
  };
  std::map<std::uint32_t, Block> blocks_;
  // Handles only count up and are not reused after a free, so a second block is recognisable: 279
  // first, then 280.
  std::uint16_t nextHandle_ = 0x0117;
};

class SendTest : public ::testing::Test {
 protected:
  RecordingDriverSystem system;
  // Appears in the call log in decimal, as 20816.
  static constexpr platform::DriverHandle Driver = 0x5150;
  static constexpr std::int32_t CardId = 3;
};

TEST_F(SendTest, ChannelParamAllocatesFillsSendsAndFrees) {
  // The driver's answer, 7 here, must come back unchanged to the caller.
  EXPECT_EQ(driver::SendChannelParam(system, Driver, CardId, 1, 4, 81920), 7);
  const std::string address = std::to_string(0x0117u << 16);
  EXPECT_THAT(system.calls, ::testing::ElementsAre("alloc 64 10", "map " + address + " 10 pm",
                                                   "send 20816 17139 3 " + address, "free 279"));
  ASSERT_EQ(system.sentBlocks.size(), 1u);
  const auto expected = driver::encodeChannelParamBlock(1, 4, 81920);
  // The block starts out filled with 0xCC, so equality proves it was filled before the send and
  // not after.
  EXPECT_EQ(system.sentBlocks[0], Bytes(expected.begin(), expected.end()));
  EXPECT_EQ(system.liveBlocks(), 0u);
}

TEST_F(SendTest, MixerParamAllocatesFillsSendsAndFrees) {
  // -23644 is -92 * 257, a value from the mixer table, so a negative number also goes through the
  // whole sequence.
  EXPECT_EQ(driver::SendMixerParam(system, Driver, CardId, 55, -23644), 7);
  const std::string address = std::to_string(0x0117u << 16);
  EXPECT_THAT(system.calls, ::testing::ElementsAre("alloc 64 8", "map " + address + " 8 pm",
                                                   "send 20816 17136 3 " + address, "free 279"));
  ASSERT_EQ(system.sentBlocks.size(), 1u);
  const auto expected = driver::encodeMixerParamBlock(55, -23644);
  EXPECT_EQ(system.sentBlocks[0], Bytes(expected.begin(), expected.end()));
  EXPECT_EQ(system.liveBlocks(), 0u);
}

TEST_F(SendTest, EveryCallUsesANewBlock) {
  driver::SendChannelParam(system, Driver, CardId, 0, 0, 0x664080);
  driver::SendMixerParam(system, Driver, CardId, 53, 0);
  // The different sizes and handles show that the second call did not reuse the first call's
  // block.
  EXPECT_THAT(system.calls, ::testing::Contains("alloc 64 10"));
  EXPECT_THAT(system.calls, ::testing::Contains("alloc 64 8"));
  EXPECT_THAT(system.calls, ::testing::Contains("free 279"));
  EXPECT_THAT(system.calls, ::testing::Contains("free 280"));
  EXPECT_EQ(system.liveBlocks(), 0u);
}

TEST_F(SendTest, NullHandleIsSentAsItIs) {
  // Handle 0 is not filtered out: all four calls still take place, and the third is the send with
  // driver 0.
  driver::SendChannelParam(system, 0, 0, 0, 0, 0x664080);
  ASSERT_EQ(system.calls.size(), 4u);
  EXPECT_EQ(system.calls[2], "send 0 17139 0 " + std::to_string(0x0117u << 16));
}

TEST_F(SendTest, FailedAllocationWritesAndSendsNothing) {
  system.failAllocation = true;
  EXPECT_EQ(driver::SendChannelParam(system, Driver, CardId, 0, 4, 0x10000), 0);
  EXPECT_EQ(driver::SendMixerParam(system, Driver, CardId, 55, 0), 0);
  // With no block there is nothing to map, send or free, so the two attempts are the entire log.
  EXPECT_THAT(system.calls, ::testing::ElementsAre("alloc 64 10", "alloc 64 8"));
}

TEST_F(SendTest, FailedMappingSendsNothingAndFreesTheBlock) {
  system.failMapping = true;
  EXPECT_EQ(driver::SendMixerParam(system, Driver, CardId, 53, 257), 0);
  const std::string address = std::to_string(0x0117u << 16);
  // The block already exists when mapping fails, so it must still be freed; without that,
  // liveBlocks would stay at 1.
  EXPECT_THAT(system.calls,
              ::testing::ElementsAre("alloc 64 8", "map " + address + " 8 pm", "free 279"));
  EXPECT_TRUE(system.sentBlocks.empty());
  EXPECT_EQ(system.liveBlocks(), 0u);
}

}  // namespace
