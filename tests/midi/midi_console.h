// What the controller tests share: messages as a controller sends them, and the hand's moves
// on the console that a controller's messages are held against.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/midi_ports.h"
#include "support/console/console_fixture.h"

namespace midi_test {

using Lines = std::vector<std::string>;

// A message of three bytes as given, none of them checked.
inline platform::MidiMessage bytes(int status, int data1, int data2) {
  return {static_cast<std::uint8_t>(status), static_cast<std::uint8_t>(data1),
          static_cast<std::uint8_t>(data2), std::nullopt};
}
// Channels counted 1 to 16, as the mapping file counts them.
inline platform::MidiMessage cc(int channel, int number, int value) {
  return {static_cast<std::uint8_t>(0xB0 | (channel - 1)), static_cast<std::uint8_t>(number),
          static_cast<std::uint8_t>(value), std::nullopt};
}
inline platform::MidiMessage noteOn(int channel, int number, int velocity = 127) {
  return {static_cast<std::uint8_t>(0x90 | (channel - 1)), static_cast<std::uint8_t>(number),
          static_cast<std::uint8_t>(velocity), std::nullopt};
}
// A pitch bend of 14 bits, 0 to 16383, the low seven bits first.
inline platform::MidiMessage bend(int channel, int value) {
  return {static_cast<std::uint8_t>(0xE0 | (channel - 1)), static_cast<std::uint8_t>(value & 0x7F),
          static_cast<std::uint8_t>(value >> 7), std::nullopt};
}
inline platform::MidiMessage noteOff(int channel, int number) {
  return {static_cast<std::uint8_t>(0x80 | (channel - 1)), static_cast<std::uint8_t>(number), 0,
          std::nullopt};
}

// The trace's lines since the last call (or the start).
class TraceReader {
 public:
  explicit TraceReader(const console_test::TwoDeckConsole& console) : console_(console) {}
  Lines fresh() {
    const Lines all = console_.trace();
    Lines lines(all.begin() + static_cast<std::ptrdiff_t>(seen_), all.end());
    seen_ = all.size();
    return lines;
  }

 private:
  const console_test::TwoDeckConsole& console_;
  std::size_t seen_ = 0;
};

// A knob dragged by the hand: the press at its centre, a move there (which anchors the
// crossfader), a move that puts it at `place` along its axis, the release.
inline void dragKnobTo(console_test::TwoDeckConsole& console, const ui::Control& knob,
                       bool horizontal, int place) {
  const ui::Point grab = console_test::TwoDeckConsole::centreOf(knob);
  const int d = place - (horizontal ? knob.left() : knob.top());
  const ui::ShiftState left = ui::Shift::Left;
  console.press(grab.x, grab.y);
  console.moveTo(grab.x, grab.y, left);
  console.moveTo(grab.x + (horizontal ? d : 0), grab.y + (horizontal ? 0 : d), left);
  console.release(grab.x + (horizontal ? d : 0), grab.y + (horizontal ? 0 : d));
}

}  // namespace midi_test
