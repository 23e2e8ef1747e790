// The simulated sound card: answers the driver's queries and keeps the mixer state it is sent.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string_view>

namespace sim {

class Trace;

// The card's driver messages and the numbers it knows.
namespace card_message {
constexpr std::uint32_t CardQuery = 0x42BF;     // lParam1 1: the card id
constexpr std::uint32_t VersionQuery = 0x42BC;  // the driver version, 0xMMmm0000
constexpr std::uint32_t ChannelParam = 0x42F3;  // lParam1 card id, lParam2 16:16 block
constexpr std::uint32_t MixerParam = 0x42F0;    // lParam1 card id, lParam2 16:16 block

constexpr std::uint32_t ChannelBlockSize = 10;
constexpr std::uint32_t MixerBlockSize = 8;

constexpr std::uint32_t ChannelWordParam = 0;
constexpr std::uint32_t RateParam = 4;  // 16.16, 0x10000 = normal speed
constexpr std::uint32_t MonitorControl = 53;
constexpr std::uint32_t MasterControl = 55;
constexpr std::int32_t VolumeStep = 257;  // mixer values are volume steps × 257
}  // namespace card_message

struct CardSettings {
  std::int32_t cardId = 1;
  std::uint32_t version = 0x010A0000;  // 1.10
};

// A channel word taken apart. Monitoring off: L × 131072 + 0x4080 carries the level L.
// Monitoring on: V × 131072 + 0x4000 + share carries the volume V and the level's share of it
// scaled to 0..64, from which the level comes back exactly.
struct ChannelMix {
  bool monitor = false;
  int level = 0;
  std::optional<int> volume;  // only a monitored word carries it
  // Bit 14 set, no stray bits, level, volume and share within 0..64.
  bool wellFormed = false;

  bool operator==(const ChannelMix&) const = default;
};

ChannelMix decodeChannelWord(std::uint32_t word);

class Card {
 public:
  // Flat bytes at a 16:16 address, or nullptr: the only way the card reads a parameter block.
  using BlockMapper = std::function<const void*(std::uint32_t address, std::uint32_t size)>;

  explicit Card(Trace& trace, CardSettings settings = {});

  void open(std::string_view name);
  // An open that did not reach the card (no card, another name): traced with "ok":false.
  void refuseOpen(std::string_view name);
  void close();

  // Answers a driver message; parameter blocks are read through `map` from lParam2.
  std::int32_t receive(std::uint32_t message, std::int32_t lParam1, std::int32_t lParam2,
                       const BlockMapper& map);

  bool isOpen() const { return open_; }
  const CardSettings& settings() const { return settings_; }

  // Channel 0 is deck 1's, channel 1 deck 2's.
  std::optional<std::uint32_t> channelParam(int channel, std::uint32_t param) const;
  std::optional<ChannelMix> channelMix(int channel) const;
  // The channel's rate in 16.16 (signed); normal speed until one is sent.
  std::int32_t rate(int channel) const;
  long double rateFactor(int channel) const;
  std::optional<std::int32_t> mixerValue(std::uint32_t control) const;
  // Master and monitor volume in steps (value ÷ 257).
  std::optional<int> masterVolume() const;
  std::optional<int> monitorVolume() const;

 private:
  std::int32_t receiveChannelParam(std::int32_t lParam2, const BlockMapper& map);
  std::int32_t receiveMixerParam(std::int32_t lParam2, const BlockMapper& map);
  void traceError(std::uint32_t message, std::string_view reason);

  Trace& trace_;
  CardSettings settings_;
  bool open_ = false;
  std::map<std::pair<int, std::uint32_t>, std::uint32_t> channelParams_;
  std::map<std::uint32_t, std::int32_t> mixerValues_;
};

}  // namespace sim
