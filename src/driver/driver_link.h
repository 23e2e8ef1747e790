// The driver link: the card's messages and the parameter blocks they carry in 16-bit memory.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/driver_system.h"

namespace driver {

constexpr const char* DriverName = "ewsaudio.drv";
constexpr std::uint32_t CardQuery = 0x42BF;     // lParam1 1; answers the card id
constexpr std::uint32_t VersionQuery = 0x42BC;  // lParam1 0; answers 0xMMmm0000
constexpr std::uint32_t ChannelParamMessage = 0x42F3;
constexpr std::uint32_t MixerParamMessage = 0x42F0;

// Channel parameter numbers and mixer control numbers in use.
constexpr std::uint16_t ChannelWordParam = 0;
constexpr std::uint16_t RateParam = 4;  // 16.16 fixed point, 0x10000 = normal speed
constexpr std::uint16_t MonitorVolumeControl = 53;
constexpr std::uint16_t MasterVolumeControl = 55;

constexpr std::uint32_t ChannelParamBlockSize = 10;
constexpr std::uint32_t MixerParamBlockSize = 8;
// Zero-filled 16-bit global memory.
constexpr std::uint16_t BlockAllocFlags = 0x40;

using ChannelParamBlock = std::array<std::uint8_t, ChannelParamBlockSize>;
using MixerParamBlock = std::array<std::uint8_t, MixerParamBlockSize>;

// Packed little-endian: offset 0 u16 channel (0 = deck 1), 2 u32 parameter (widened), 6 u32 value.
ChannelParamBlock encodeChannelParamBlock(std::uint16_t channel, std::uint16_t param,
                                          std::uint32_t value);
// Packed little-endian: offset 0 u32 control (widened), 4 i32 value.
MixerParamBlock encodeMixerParamBlock(std::uint16_t control, std::int32_t value);

// Each call puts a new block in 16-bit memory, sends it by its 16:16 address and frees it.
// Returns the driver's answer; none when the block could not be allocated or mapped, in which
// case nothing is written or sent.
std::optional<std::int32_t> SendChannelParam(platform::DriverSystem& system,
                                             platform::DriverHandle driver, std::int32_t cardId,
                                             std::uint16_t channel, std::uint16_t param,
                                             std::uint32_t value);
std::optional<std::int32_t> SendMixerParam(platform::DriverSystem& system,
                                           platform::DriverHandle driver, std::int32_t cardId,
                                           std::uint16_t control, std::int32_t value);

// A parameter message by what it sets: a channel's parameter or a mixer control.
struct ParamMessage {
  std::uint32_t message = 0;  // ChannelParamMessage or MixerParamMessage
  std::uint16_t channel = 0;  // 0 for a mixer control
  std::uint16_t number = 0;   // the parameter or control number
  std::uint32_t value = 0;    // a mixer control's signed value in two's complement

  bool setsTheSameAs(const ParamMessage& other) const {
    return message == other.message && channel == other.channel && number == other.number;
  }
};

// The open card as the handlers use it: the driver and the card id as start-up left them, read
// at each call (`driver` and `cardId` are DriverHandle and DriverCardId of the deck state).
// A message that finds no block is owed to the card: SendOwed sends the latest value of each
// such parameter again, so the card catches up with the console once blocks can be had.
class Card {
 public:
  Card(platform::DriverSystem& system, const platform::DriverHandle& driver,
       const std::int32_t& cardId)
      : system_(system), driver_(driver), cardId_(cardId) {}

  // The driver's answer; 0 when the message is owed.
  std::int32_t SendChannelParam(std::uint16_t channel, std::uint16_t param,
                                std::uint32_t value) const;
  std::int32_t SendMixerParam(std::uint16_t control, std::int32_t value) const;
  // Run by the status poll's tick; nothing to do while nothing is owed.
  void SendOwed() const;
  const std::vector<ParamMessage>& owed() const { return owed_; }

 private:
  std::optional<std::int32_t> send(const ParamMessage& message) const;

  platform::DriverSystem& system_;
  const platform::DriverHandle& driver_;
  const std::int32_t& cardId_;
  // The link's own bookkeeping, not console state (the handlers hold the card as const): at
  // most one message per parameter, the latest.
  mutable std::vector<ParamMessage> owed_;
};

}  // namespace driver
