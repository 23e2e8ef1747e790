// The controls the mapping names, and the meanings they take.
#include "midi/targets.h"

#include <utility>

#include "deck/deck.h"
#include "ui/controls.h"

namespace midi {
namespace {

// A relative part at rest between turns sends nothing; its first value tells its encoding:
// two's complement sends small steps as 1 to 31 forward and 97 to 127 back.
bool signedStep(int value) {
  // The values 32 to 96 count as the other encoding: a part last seen at 65 is learned as Jog, one
  // at 1 or 127 as JogSigned.
  return value < 32 || value > 96;
}

}  // namespace

Targets::Targets(const deck::Decks& decks, const MixerKnobs& knobs) {
  entries_ = {{&knobs.master, {Role::Volume, &knobs.master, nullptr}},
              {&knobs.monitor, {Role::Volume, &knobs.monitor, nullptr}},
              {&knobs.crossfade, {Role::Crossfade, &knobs.crossfade, nullptr}}};
  for (const deck::Deck* deck : {&decks.deck1, &decks.deck2}) {
    const auto add = [this, deck](ui::Control& control, Role role, ui::Control& acting,
                                  Press press = Press::None) {
      // The entry keeps bare pointers to the control and the deck, so both must outlive this
      // object.
      entries_.push_back({&control, {role, &acting, deck, press}});
    };
    add(deck->volumeKnob, Role::Volume, deck->volumeKnob);
    add(deck->pitchKnob, Role::Pitch, deck->pitchKnob);
    add(deck->fasterButton, Role::Nudge, deck->fasterButton);
    add(deck->slowerButton, Role::Nudge, deck->slowerButton);
    // An arrow acts as the button under it. Its entry's control therefore differs from its
    // target's, which is how named() tells the two apart.
    add(deck->fasterArrow, Role::Nudge, deck->fasterButton);
    add(deck->slowerArrow, Role::Nudge, deck->slowerButton);
    add(deck->cueButton, Role::Cue, deck->cueButton, Press::Cue);
    add(deck->bpm, Role::Tap, deck->bpm);
    const std::pair<ui::Panel*, Press> buttons[] = {
        {&deck->playButton, Press::Play},         {&deck->pauseButton, Press::Pause},
        {&deck->cueForward, Press::CueForward},   {&deck->cueBack, Press::CueBack},
        {&deck->forward, Press::WindForward},     {&deck->rewind, Press::WindBack},
        {&deck->skipForward, Press::SkipForward}, {&deck->skipBack, Press::SkipBack},
        {&deck->saveButton, Press::Save},         {&deck->lockButton, Press::Lock},
        {&deck->matchButton, Press::Match},       {&deck->monitorPanel, Press::Monitor}};
    for (const auto& [button, press] : buttons) add(*button, Role::Button, *button, press);
  }
}

std::optional<Target> Targets::named(const std::string& name) const {
  // Arrow entries are passed over, so a mapping reaches a nudge only by its button's name;
  // pressed() still accepts the arrow.
  for (const Entry& entry : entries_)
    if (entry.control == entry.target.control && entry.control->name() == name) return entry.target;
  return std::nullopt;
}

std::optional<Target> Targets::pressed(const ui::Control& control) const {
  // Compared by address, not by name, so the very control that was clicked must be passed.
  for (const Entry& entry : entries_)
    if (entry.control == &control) return entry.target;
  return std::nullopt;
}

bool Fits(Meaning meaning, Role role) {
  switch (meaning) {
    case Meaning::Fader:
      return role == Role::Volume || role == Role::Crossfade || role == Role::Pitch;
    case Meaning::Click: return role == Role::Button || role == Role::Cue || role == Role::Tap;
    case Meaning::Right: return role == Role::Cue;
    case Meaning::Jog:
    case Meaning::JogSigned: return role == Role::Nudge || role == Role::Pitch;
    // A modifier moves no control, so it fits no role.
    case Meaning::Modifier: return false;
  }
  return false;
}

std::optional<Meaning> LearnedMeaning(Kind kind, int value, Role role, bool right) {
  switch (role) {
    case Role::Volume:
    case Role::Crossfade:
    case Role::Pitch:
      // The value is not looked at: a control change or a pitch bend becomes Fader here, even for
      // Pitch, which Fits() also allows a jog.
      if (kind != Kind::Note) return Meaning::Fader;
      return std::nullopt;
    case Role::Nudge:
      // Only here does the value decide: 127 gives JogSigned, 64 gives Jog. Notes and bends cannot
      // turn a wheel and teach nothing.
      if (kind == Kind::Control) return signedStep(value) ? Meaning::JogSigned : Meaning::Jog;
      return std::nullopt;
    case Role::Cue:
      if (kind == Kind::Bend) return std::nullopt;
      // The mouse button used while learning picks the meaning; for the other roles `right` has no
      // effect.
      return right ? Meaning::Right : Meaning::Click;
    case Role::Button:
    case Role::Tap:
      if (kind == Kind::Bend) return std::nullopt;
      return Meaning::Click;
  }
  return std::nullopt;
}

}  // namespace midi
