// Received messages read, relative values turned into steps, lamp messages made.
#include "midi/message.h"

#include <cstdint>

namespace midi {
namespace {

constexpr int NoteOff = 0x80;
constexpr int NoteOn = 0x90;
constexpr int ControlChange = 0xB0;
constexpr int PitchBend = 0xE0;
constexpr int DataWidth = 7;  // bits of a data byte
constexpr int Full = 127;
constexpr int DataBits = 0x7F;
constexpr int Rest = 64;  // a centred relative value standing still

}  // namespace

std::optional<Reading> Read(const platform::MidiMessage& message) {
  // A byte with its top bit set is a status byte: a message holding one as data is broken.
  if (message.data1 > DataBits || message.data2 > DataBits) return std::nullopt;
  const int kind = message.status & 0xF0;
  Reading reading{
      .channel = (message.status & 0x0F) + 1, .number = message.data1, .value = message.data2};
  reading.pressed = reading.value > 0;
  switch (kind) {
    case NoteOn: reading.kind = Kind::Note; return reading;
    case NoteOff:
      reading.kind = Kind::Note;
      reading.pressed = false;
      return reading;
    case ControlChange: reading.kind = Kind::Control; return reading;
    case PitchBend:
      // The low seven bits first; the channel's one bender has no number.
      reading.kind = Kind::Bend;
      reading.number = 0;
      reading.value = message.data1 | (message.data2 << DataWidth);
      reading.pressed = false;
      return reading;
    default: return std::nullopt;
  }
}

int JogSteps(Meaning encoding, int value) {
  // Two's complement in seven bits: 127 - 128 is one step back, where the centred encoding says
  // the same with 63 - 64.
  if (encoding == Meaning::JogSigned) return value < Rest ? value : value - 128;
  return value - Rest;
}

platform::MidiMessage LampMessage(const Binding& binding, bool lit) {
  const int channel = binding.channel - 1;
  const int status = binding.kind == Kind::Control ? ControlChange : lit ? NoteOn : NoteOff;
  return {static_cast<std::uint8_t>(status | channel), static_cast<std::uint8_t>(binding.number),
          static_cast<std::uint8_t>(lit ? Full : 0), std::nullopt};
}

}  // namespace midi
