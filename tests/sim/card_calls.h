// Calls for tests that talk to the simulated card the way a driver link does, byte by byte.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "platform/driver_system.h"

namespace sim_test {

// Puts `bytes` in a new 16-bit block, sends `message` with its 16:16 address, frees the block.
template <std::size_t N>
std::int32_t sendBlock(platform::DriverSystem& system, platform::DriverHandle driver,
                       std::uint32_t message, std::int32_t cardId,
                       const std::array<std::uint8_t, N>& bytes) {
  std::uint16_t handle = 0;
  const std::uint32_t address = system.globalAllocLock16(0x40, N, &handle);
  // The 16:16 address can't be used as a pointer here, so it is translated to one for the copy.
  // The driver gets the address itself, passed as a 32-bit message parameter.
  std::memcpy(system.getVdmPointer(address, N, true), bytes.data(), N);
  const std::int32_t answer =
      system.sendDriverMessage(driver, message, cardId, static_cast<std::int32_t>(address));
  // Freed only after the answer is in, because the driver reads the block during the call.
  system.globalFree16(handle);
  return answer;
}

// Lays out 2 + 4 + 4 bytes, low byte first, with `param` at offset 2 and `value` at offset 6. A
// plain struct of these fields would normally be padded to 12 bytes, so the bytes are written
// singly.
inline std::array<std::uint8_t, 10> channelBlock(std::uint16_t channel, std::uint32_t param,
                                                 std::uint32_t value) {
  return {static_cast<std::uint8_t>(channel),     static_cast<std::uint8_t>(channel >> 8),
          static_cast<std::uint8_t>(param),       static_cast<std::uint8_t>(param >> 8),
          static_cast<std::uint8_t>(param >> 16), static_cast<std::uint8_t>(param >> 24),
          static_cast<std::uint8_t>(value),       static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

inline std::array<std::uint8_t, 8> mixerBlock(std::uint32_t control, std::int32_t value) {
  // The conversion keeps the two's complement bits, so a value of -1 is sent as four bytes of
  // 0xFF.
  const auto bits = static_cast<std::uint32_t>(value);
  return {static_cast<std::uint8_t>(control),       static_cast<std::uint8_t>(control >> 8),
          static_cast<std::uint8_t>(control >> 16), static_cast<std::uint8_t>(control >> 24),
          static_cast<std::uint8_t>(bits),          static_cast<std::uint8_t>(bits >> 8),
          static_cast<std::uint8_t>(bits >> 16),    static_cast<std::uint8_t>(bits >> 24)};
}

// `cardId` comes last so that it can default to card 1; a test passes another id to address a
// different card.
inline std::int32_t sendChannelParam(platform::DriverSystem& system, platform::DriverHandle driver,
                                     std::uint16_t channel, std::uint32_t param,
                                     std::uint32_t value, std::int32_t cardId = 1) {
  return sendBlock(system, driver, 0x42F3, cardId, channelBlock(channel, param, value));
}

// Differs from the channel call in its message number and in its block, 8 bytes with a signed
// value.
inline std::int32_t sendMixerParam(platform::DriverSystem& system, platform::DriverHandle driver,
                                   std::uint32_t control, std::int32_t value,
                                   std::int32_t cardId = 1) {
  return sendBlock(system, driver, 0x42F0, cardId, mixerBlock(control, value));
}

}  // namespace sim_test
