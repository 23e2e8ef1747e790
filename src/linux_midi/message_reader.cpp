// MIDI bytes read as channel messages.
#include "linux_midi/message_reader.h"

namespace linux_midi {
namespace {

constexpr std::uint8_t FirstStatus = 0x80;
constexpr std::uint8_t FirstSystem = 0xF0;
constexpr std::uint8_t FirstRealTime = 0xF8;
constexpr std::uint8_t Exclusive = 0xF0;
constexpr std::uint8_t ProgramChange = 0xC0;
constexpr std::uint8_t ChannelPressure = 0xD0;

// Program change and channel pressure take one data byte, the other channel messages two.
int dataBytes(std::uint8_t status) {
  const int kind = status & 0xF0;
  return kind == ProgramChange || kind == ChannelPressure ? 1 : 2;
}

}  // namespace

void MessageReader::startEvent() {
  status_ = 0;
  held_ = 0;
}

std::optional<platform::MidiMessage> MessageReader::take(std::uint8_t byte) {
  if (byte >= FirstRealTime) return std::nullopt;
  if (byte >= FirstStatus) {
    inExclusive_ = byte == Exclusive;
    // A system common message ends the running status; its data bytes belong to no message.
    status_ = byte < FirstSystem ? byte : 0;
    held_ = 0;
    return std::nullopt;
  }
  if (inExclusive_ || status_ == 0) return std::nullopt;
  if (++held_ < dataBytes(status_)) {
    first_ = byte;
    return std::nullopt;
  }
  held_ = 0;
  if (dataBytes(status_) == 1) return std::nullopt;
  return platform::MidiMessage{status_, first_, byte, std::nullopt};
}

}  // namespace linux_midi
