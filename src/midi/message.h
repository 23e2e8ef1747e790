// A received message read as what the mapping binds: its part, its value, a press or not.
#pragma once

#include <optional>

#include "midi/mapping.h"
#include "platform/midi_ports.h"

namespace midi {

struct Reading {
  Kind kind = Kind::Control;
  int channel = 1;  // 1 to 16
  int number = 0;
  int value = 0;         // velocity, controller value, or a pitch bend's 0 to 16383
  bool pressed = false;  // a note-on above velocity 0, a control change above 0
};

// Note-on, note-off, control change and pitch bend; none for every other message, and none for
// a message with a data byte of 0x80 or more.
std::optional<Reading> Read(const platform::MidiMessage& message);
// A relative value as the turn it stands for: positive forward, 0 at rest.
int JogSteps(Meaning encoding, int value);
// The message that lights (or puts out) the lamp of a button's part: a note-on at full
// velocity or a note-off, a control change of 127 or 0.
platform::MidiMessage LampMessage(const Binding& binding, bool lit);

}  // namespace midi
