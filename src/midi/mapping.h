// The controller mapping: which hardware message moves which console control, as the lines of
// the mapping file hold it, and the default mapping for a generic two-deck controller.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace midi {

// The kinds of message a controller's parts send: note-on/off (buttons), control change
// (faders, knobs, jog wheels) and pitch bend (faders of 14 bits, a channel's one).
enum class Kind : std::uint8_t { Note, Control, Bend };

enum class Meaning : std::uint8_t {
  Fader,      // an absolute value 0 to 127 (a pitch bend's 0 to 16383) places the knob over
              // its whole track
  Click,      // a press (note-on, or a control change above 0) clicks the control
  Right,      // a press acts as the right-button press (Cue: set the cue point)
  Jog,        // relative, 64 standing still: 65 and up turn forward, 63 and down back
  JogSigned,  // relative, two's complement: 1 to 63 forward, 127 down to 65 back
  Modifier,   // held: jog wheels step the pitch instead of bending it
};

// One line of the file: `kind channel number control [meaning]`, the channel counted 1 to 16
// as controllers print it, `kind channel number shift` for the modifier, or `bend channel
// control` for a channel's pitch bend, a fader.
struct Binding {
  Kind kind = Kind::Control;
  int channel = 1;      // 1 to 16
  int number = 0;       // note or controller number, 0 to 127; 0 for a pitch bend
  std::string control;  // the console control's name; empty for the modifier
  Meaning meaning = Meaning::Fader;
  int line = 0;  // where the file holds it; 0 for the default mapping
  bool operator==(const Binding&) const = default;
};

// A line that cannot be read, by its number (from 1) and what is wrong with it.
struct Problem {
  int line = 0;
  std::string text;
  bool operator==(const Problem&) const = default;
};

struct Mapping {
  std::vector<Binding> bindings;
  std::vector<Problem> problems;
};

// Every line of the text that holds a binding; blank lines and lines starting with '#' hold
// none. A line that cannot be read becomes a problem and the others still load.
Mapping ParseMapping(std::string_view text);
// The part as the file names it: "note 1 11", "cc 5 3", "bend 2".
std::string PartName(Kind kind, int channel, int number);
// The line that reads back as `binding`.
std::string BindingLine(const Binding& binding);
// The mapping file's text when there is no file yet: the default mapping with its heading.
std::string DefaultMappingText();

// The meaning's word in the file ("shift" for the modifier).
std::string_view MeaningName(Meaning meaning);

// The same hardware part: kind, channel and number.
bool SamePart(const Binding& a, const Binding& b);

}  // namespace midi
