// JACK's MIDI events read byte by byte as the console's channel messages: running status within
// an event, real-time bytes passed over wherever they fall, and a system exclusive ended by
// any status byte but a real-time one, so that one cut short swallows nothing after it.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/midi_ports.h"

namespace linux_midi {

// Keeps no more than a message's bytes and allocates nothing: it runs on JACK's process thread.
class MessageReader {
 public:
  // A new event begins: a message the one before left unfinished is dropped, a system
  // exclusive goes on until a status byte.
  void startEvent();
  // The three-byte channel message this byte completes (note off and on, key pressure,
  // control change, pitch bend); none for every other byte.
  std::optional<platform::MidiMessage> take(std::uint8_t byte);

 private:
  std::uint8_t status_ = 0;  // the channel message under way; 0 for none
  bool inExclusive_ = false;
  std::uint8_t first_ = 0;  // its first data byte
  int held_ = 0;            // its data bytes so far
};

}  // namespace linux_midi
