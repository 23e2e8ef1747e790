// The console controls a controller may move, found by the names the mapping file gives them,
// and which meanings each of them can take.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "deck/forward.h"
#include "midi/mapping.h"
#include "ui/forward.h"

namespace midi {

enum class Role : std::uint8_t {
  Volume,     // a volume fader: a deck's, the master's or the monitor's
  Crossfade,  // the crossfader
  Pitch,      // a deck's pitch fader
  Button,     // a panel clicked: the transport, SAVE, LOCK, the matches, the monitor switches
  Cue,        // a deck's Cue button, which also has its right-button meaning
  Nudge,      // a deck's faster or slower button, or the arrow over it: its jog wheel
  Tap,        // a deck's BPM counter: a press taps its tempo
};

// The operation a press of a button or of a Cue button runs, the one the hand's click runs.
enum class Press : std::uint8_t {
  None,
  Play,
  Pause,
  Cue,
  CueForward,
  CueBack,
  WindForward,
  WindBack,
  SkipForward,
  SkipBack,
  Save,
  Lock,
  Match,
  Monitor,
};

struct Target {
  Role role = Role::Button;
  ui::Control* control = nullptr;    // an arrow's target is the button it covers
  const deck::Deck* deck = nullptr;  // none for the master, monitor and crossfader knobs
  Press press = Press::None;
};

// The mixer's knobs that belong to no deck.
struct MixerKnobs {
  ui::Image& master;
  ui::Image& monitor;
  ui::Image& crossfade;
};

// Every control the mapping may name, both decks' and the mixer's.
class Targets {
 public:
  Targets(const deck::Decks& decks, const MixerKnobs& knobs);
  std::optional<Target> named(const std::string& name) const;
  // The target a pressed control stands for, for learning; none for a control of no meaning.
  std::optional<Target> pressed(const ui::Control& control) const;

 private:
  struct Entry {
    const ui::Control* control;
    Target target;
  };
  std::vector<Entry> entries_;
};

// Whether the target can do what the meaning asks: a fader for the faders, a click for the
// buttons and the BPM counters, the right-button press for a Cue button, a jog for a deck's
// nudges and pitch.
bool Fits(Meaning meaning, Role role);
// What a learned part does on the pressed target: `value` is the part's last value, by which
// a relative jog's encoding is told; `right` is a press with the right button.
std::optional<Meaning> LearnedMeaning(Kind kind, int value, Role role, bool right);

}  // namespace midi
