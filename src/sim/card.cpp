// The simulated card's messages, parameter blocks and mixer state.
#include "sim/card.h"

#include "sim/trace.h"

namespace sim {
namespace {

// Lies above the largest share, 64, so the low byte alone tells an unmonitored word from a
// monitored one.
constexpr std::uint32_t MonitorOffLow = 0x80;
constexpr std::uint32_t MarkerBit = 0x4000;
// Bits 17 to 23, bit 14 and the low byte; a bit set anywhere else makes a word malformed.
constexpr std::uint32_t CarriedBits = 0x7Fu << 17 | MarkerBit | 0xFF;
constexpr int FullScale = 64;

// Put together byte by byte, low byte first, so neither the block's alignment nor the host's byte
// order matters.
std::uint32_t readU16(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8;
}

std::uint32_t readU32(const std::uint8_t* bytes) {
  return readU16(bytes) | readU16(bytes + 2) << 16;
}

// A control that was never sent stays empty instead of reading as volume 0. The division drops any
// remainder: 16448 gives 64, and so does 16500.
std::optional<int> volumeSteps(std::optional<std::int32_t> value) {
  if (!value) return std::nullopt;
  return *value / card_message::VolumeStep;
}

}  // namespace

// Takes any word and still fills in the fields when it is malformed; callers have to look at
// wellFormed before they rely on the numbers.
ChannelMix decodeChannelWord(std::uint32_t word) {
  const int high = static_cast<int>(word >> 17 & 0x7F);
  const int low = static_cast<int>(word & 0xFF);
  ChannelMix mix;
  mix.monitor = low != MonitorOffLow;
  bool inRange = high <= FullScale;
  if (mix.monitor) {
    mix.volume = high;
    // Adding half of 64 rounds to the nearest level. Level 20 at volume 50 is sent as share 26
    // (25.6 rounded); 26 × 50 + 32 is 1332, and divided by 64 that gives 20 again.
    mix.level = high == 0 ? 0 : (low * high + FullScale / 2) / FullScale;
    // A monitored word with volume 0 is not well formed, because no share of 0 can bring a level
    // back.
    inRange = inRange && high >= 1 && low <= FullScale;
  } else {
    mix.level = high;
  }
  mix.wellFormed = inRange && (word & MarkerBit) != 0 && (word & ~CarriedBits) == 0;
  return mix;
}

Card::Card(Trace& trace, CardSettings settings) : trace_(trace), settings_(settings) {}

void Card::open(std::string_view name) {
  open_ = true;
  trace_.write({{"card", "open"}, {"name", name}});
}

// Leaves the open state as it was; only the trace records the attempt.
void Card::refuseOpen(std::string_view name) {
  trace_.write({{"card", "open"}, {"name", name}, {"ok", TraceFlag{false}}});
}

void Card::close() {
  // The parameters and mixer values received so far are kept, so they can still be read after
  // closing and after another open.
  open_ = false;
  trace_.write({{"card", "close"}});
}

std::int32_t Card::receive(std::uint32_t message, std::int32_t lParam1, std::int32_t lParam2,
                           const BlockMapper& map) {
  using namespace card_message;
  // Queries come before the card id check because their lParam1 is not compared with the id:
  // CardQuery uses it as a selector, where anything but 1 answers 0, and VersionQuery ignores it.
  if (message == CardQuery || message == VersionQuery) {
    const std::int32_t answer = message == VersionQuery
                                    ? static_cast<std::int32_t>(settings_.version)
                                : lParam1 == 1 ? settings_.cardId
                                               : 0;
    trace_.write({{"card", "query"}, {"msg", message}, {"l1", lParam1}, {"answer", answer}});
    return answer;
  }
  if (message != ChannelParam && message != MixerParam) {
    trace_.write({{"card", "message"}, {"msg", message}, {"l1", lParam1}, {"l2", lParam2}});
    return 0;
  }
  // From here on lParam1 must be this card's id; a block meant for another id is never mapped or
  // stored.
  if (lParam1 != settings_.cardId) {
    traceError(message, "another card id");
    return 0;
  }
  return message == ChannelParam ? receiveChannelParam(lParam2, map)
                                 : receiveMixerParam(lParam2, map);
}

std::int32_t Card::receiveChannelParam(std::int32_t lParam2, const BlockMapper& map) {
  const auto* block = static_cast<const std::uint8_t*>(
      map(static_cast<std::uint32_t>(lParam2), card_message::ChannelBlockSize));
  if (block == nullptr) {
    traceError(card_message::ChannelParam, "no block at the address");
    return 0;
  }
  const int channel = static_cast<int>(readU16(block));
  // The block is packed: channel in bytes 0 and 1, parameter from byte 2, value from byte 6, 10
  // bytes in all. A struct with ordinary alignment would put padding after the channel.
  const std::uint32_t param = readU32(block + 2);
  const std::uint32_t value = readU32(block + 6);
  // The latest value replaces the earlier one, and parameters the card has no use for are kept
  // too.
  channelParams_[{channel, param}] = value;
  trace_.write({{"card", "channel"}, {"channel", channel}, {"param", param}, {"value", value}});
  return 0;
}

std::int32_t Card::receiveMixerParam(std::int32_t lParam2, const BlockMapper& map) {
  const auto* block = static_cast<const std::uint8_t*>(
      map(static_cast<std::uint32_t>(lParam2), card_message::MixerBlockSize));
  if (block == nullptr) {
    traceError(card_message::MixerParam, "no block at the address");
    return 0;
  }
  const std::uint32_t control = readU32(block);
  const auto value = static_cast<std::int32_t>(readU32(block + 4));
  mixerValues_[control] = value;
  trace_.write({{"card", "mixer"}, {"control", control}, {"value", value}});
  return 0;
}

void Card::traceError(std::uint32_t message, std::string_view reason) {
  trace_.write({{"card", "error"}, {"msg", message}, {"reason", reason}});
}

std::optional<std::uint32_t> Card::channelParam(int channel, std::uint32_t param) const {
  const auto it = channelParams_.find({channel, param});
  if (it == channelParams_.end()) return std::nullopt;
  return it->second;
}

std::optional<ChannelMix> Card::channelMix(int channel) const {
  const auto word = channelParam(channel, card_message::ChannelWordParam);
  if (!word) return std::nullopt;
  return decodeChannelWord(*word);
}

std::int32_t Card::rate(int channel) const {
  // Falls back to 1.0 in 16.16 when no rate was sent; a rate of 0 that was sent stays 0.
  return static_cast<std::int32_t>(
      channelParam(channel, card_message::RateParam).value_or(0x10000));
}

long double Card::rateFactor(int channel) const {
  // 0x18000 gives 1.5; a negative rate gives a negative factor.
  return static_cast<long double>(rate(channel)) / 65536;
}

std::optional<std::int32_t> Card::mixerValue(std::uint32_t control) const {
  const auto it = mixerValues_.find(control);
  if (it == mixerValues_.end()) return std::nullopt;
  return it->second;
}

std::optional<int> Card::masterVolume() const {
  return volumeSteps(mixerValue(card_message::MasterControl));
}

std::optional<int> Card::monitorVolume() const {
  return volumeSteps(mixerValue(card_message::MonitorControl));
}

}  // namespace sim
