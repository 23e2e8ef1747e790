// The MIDI controllers' ports: the messages their inputs received and the lamps sent back.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace platform {

// One channel message as it travels on the cable: the status byte (kind in the high four
// bits, channel 0 to 15 in the low four) and its two data bytes as they came: 0 to 127 each
// in a well-formed message (the console reads one with a byte of 0x80 or more as none).
struct MidiMessage {
  std::uint8_t status = 0;
  std::uint8_t data1 = 0;
  std::uint8_t data2 = 0;
  // When the ports took it in, on the clock of the console's input events; none where the host
  // stamps nothing (the console's moment of taking it stands in).
  std::optional<std::int64_t> atMs;
  bool operator==(const MidiMessage&) const = default;
};

// The clock of the console's input events, read on the ports' threads: it takes no lock.
using InputClock = std::function<std::int64_t()>;

// The host's link to every controller it opened. The ports receive on threads of their own;
// the console calls these on its own thread.
class MidiPorts {
 public:
  virtual ~MidiPorts() = default;
  // Appends what every open input received since the last call to `into`, oldest first. Takes
  // only a short hand-over from the ports' threads: it never waits for a message.
  virtual void takeReceived(std::vector<MidiMessage>& into) = 0;
  // Sends to the controllers' outputs (the lamps); a port that fails is left out silently.
  // Returns whether an output was open to take it.
  virtual bool send(const MidiMessage& message) = 0;
  // How many outputs opened since the start: a change means a newly opened one, which wants
  // every lamp at once.
  virtual int outputsOpened() const = 0;
};

}  // namespace platform
