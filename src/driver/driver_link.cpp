// The driver link's parameter blocks and the calls that carry them to the card.
#include "driver/driver_link.h"

#include <algorithm>
#include <cstring>

namespace driver {
namespace {

// Puts the low byte first whatever the byte order of the machine: 0x1234 at offset 0 is stored as
// 34 12. The offset is not checked, so the caller must keep offset + 1 below N.
template <std::size_t N>
void putU16(std::array<std::uint8_t, N>& block, std::size_t offset, std::uint16_t value) {
  block[offset] = static_cast<std::uint8_t>(value & 0xFF);
  block[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Byte i takes bits 8*i to 8*i+7, so 0x10000 at offset 6 stores 00 00 01 00 in bytes 6 to 9. The
// caller must keep offset + 3 below N.
template <std::size_t N>
void putU32(std::array<std::uint8_t, N>& block, std::size_t offset, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) {
    block[offset + i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
  }
}

// Allocate, fill, send, free: the block lives only for this one message.
template <std::size_t N>
std::optional<std::int32_t> sendBlock(platform::DriverSystem& system, platform::DriverHandle driver,
                                      std::uint32_t message, std::int32_t cardId,
                                      const std::array<std::uint8_t, N>& block) {
  constexpr auto size = static_cast<std::uint32_t>(N);
  std::uint16_t handle = 0;
  // The allocation gives two names for one block: the address is what is mapped and sent, the
  // handle is what frees it.
  const std::uint32_t address = system.globalAllocLock16(BlockAllocFlags, size, &handle);
  if (address == 0) return std::nullopt;
  void* flat = system.getVdmPointer(address, size, true);
  if (flat == nullptr) {
    // The block already exists when the mapping fails, so this exit has to free it too.
    system.globalFree16(handle);
    return std::nullopt;
  }
  std::memcpy(flat, block.data(), N);
  const std::int32_t answer =
      system.sendDriverMessage(driver, message, cardId, static_cast<std::int32_t>(address));
  // Freed only once the call has returned, because the message carries the block's address and not
  // its contents.
  system.globalFree16(handle);
  return answer;
}

}  // namespace

// Written field by field because the layout has no padding: an ordinary struct would align the
// parameter to offset 4 and grow to 12 bytes. Channel 1, parameter 4, value 0x10000 gives 01 00 04
// 00 00 00 00 00 01 00.
ChannelParamBlock encodeChannelParamBlock(std::uint16_t channel, std::uint16_t param,
                                          std::uint32_t value) {
  ChannelParamBlock block{};
  putU16(block, 0, channel);
  putU32(block, 2, param);
  putU32(block, 6, value);
  return block;
}

// The cast keeps the bits of a negative value, so -1 is sent as FF FF FF FF.
MixerParamBlock encodeMixerParamBlock(std::uint16_t control, std::int32_t value) {
  MixerParamBlock block{};
  putU32(block, 0, control);
  putU32(block, 4, static_cast<std::uint32_t>(value));
  return block;
}

std::optional<std::int32_t> SendChannelParam(platform::DriverSystem& system,
                                             platform::DriverHandle driver, std::int32_t cardId,
                                             std::uint16_t channel, std::uint16_t param,
                                             std::uint32_t value) {
  return sendBlock(system, driver, ChannelParamMessage, cardId,
                   encodeChannelParamBlock(channel, param, value));
}

std::optional<std::int32_t> SendMixerParam(platform::DriverSystem& system,
                                           platform::DriverHandle driver, std::int32_t cardId,
                                           std::uint16_t control, std::int32_t value) {
  return sendBlock(system, driver, MixerParamMessage, cardId,
                   encodeMixerParamBlock(control, value));
}

// Sends and settles what is owed for the message's parameter: a message that goes out makes
// an owed older value void, one that finds no block is owed in its place.
std::optional<std::int32_t> Card::send(const ParamMessage& message) const {
  const std::optional<std::int32_t> answer =
      message.message == ChannelParamMessage
          ? driver::SendChannelParam(system_, driver_, cardId_, message.channel, message.number,
                                     message.value)
          : driver::SendMixerParam(system_, driver_, cardId_, message.number,
                                   static_cast<std::int32_t>(message.value));
  // The usual case: the message went out and there is no older value to settle.
  if (answer && owed_.empty()) return answer;
  // Erasing before adding keeps the list at one entry per parameter. If rate A is owed and rate B
  // for the same channel goes out, A is dropped; otherwise SendOwed would later put the old rate
  // back.
  std::erase_if(owed_, [&](const ParamMessage& owed) { return owed.setsTheSameAs(message); });
  if (!answer) owed_.push_back(message);
  return answer;
}

// A 0 can also be the driver's own answer, so the result alone does not tell whether the message
// is owed.
std::int32_t Card::SendChannelParam(std::uint16_t channel, std::uint16_t param,
                                    std::uint32_t value) const {
  return send({ChannelParamMessage, channel, param, value}).value_or(0);
}

std::int32_t Card::SendMixerParam(std::uint16_t control, std::int32_t value) const {
  return send({MixerParamMessage, 0, control, static_cast<std::uint32_t>(value)}).value_or(0);
}

void Card::SendOwed() const {
  if (owed_.empty()) return;
  // Works on a copy because send erases from and adds to owed_, which would invalidate the loop's
  // iterators. A message that fails again is put back and waits for the next call.
  const std::vector<ParamMessage> owed = owed_;
  for (const ParamMessage& message : owed) send(message);
}

}  // namespace driver
