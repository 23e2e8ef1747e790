// The controller's actions, lamps and learning.
#include "midi/controller.h"

#include <algorithm>
#include <utility>

#include "deck/deck.h"
#include "deck/palette.h"
#include "midi/message.h"
#include "mixer/levels.h"
#include "mixer/mixer.h"
#include "player/transport.h"
#include "tempo/bpm_counter.h"
#include "tempo/bpm_lock.h"
#include "tempo/pitch_mapping.h"
#include "tempo/pitch_nudges.h"
#include "tempo/tempo.h"
#include "tempo/tempo_match.h"
#include "ui/application.h"
#include "ui/controls.h"
#include "ui/event_binding.h"

namespace midi {
namespace {

// Turns MIDI messages into console actions through a table holding one binding per hardware part,
// and reports lamp states back to the hardware. A batch goes from receive to act, which looks up
// each part's binding and runs its meaning through the transport, mixer or tempo operations,
// keeping faders for the end. While learning is on, act only remembers the part last moved, and
// learnFrom makes a binding of it in the same table. Jog turns start a bend that the rest timer
// later releases. Nothing is mapped until bind or learnFrom has filled the table.
bool samePart(const Binding& binding, const Reading& reading) {
  return binding.kind == reading.kind && binding.channel == reading.channel &&
         binding.number == reading.number;
}

}  // namespace

Controller::Controller(const ConsoleParts& parts, platform::MidiPorts* ports)
    : app_(parts.app),
      decks_(parts.decks),
      targets_(parts.decks, parts.knobs),
      knobs_(parts.knobs),
      mixer_(parts.mixer),
      tempo_(parts.tempo),
      transport_(parts.transport),
      saveSong_(parts.saveSong),
      ports_(ports),
      jogRest_(parts.app, "MIDI_Jog_Rest", JogRestMs, false) {
  // The handler captures this, so the controller must stay at its address for as long as the timer
  // can tick.
  ui::bind(jogRest_, ui::Tick, [this](ui::Timer&) { restJogs(); });
}

// Replaces the whole table, so takeover and lamp states go too and the next showLamps sends every
// lamp again. A refused line leaves an earlier binding of the same part in use.
std::vector<Problem> Controller::bind(const std::vector<Binding>& bindings) {
  bound_.clear();
  std::vector<Problem> problems;
  for (const Binding& binding : bindings) {
    // A modifier names no control, so looking its empty name up would report a problem; it gets an
    // empty target instead.
    if (binding.meaning == Meaning::Modifier) {
      rebind(binding, Target{});
      continue;
    }
    const std::optional<Target> target = targets_.named(binding.control);
    if (!target) {
      problems.push_back({binding.line, "no control is named \"" + binding.control + "\""});
    } else if (!Fits(binding.meaning, target->role)) {
      problems.push_back({binding.line, "\"" + binding.control + "\" cannot take \"" +
                                            std::string(MeaningName(binding.meaning)) + "\""});
    } else {
      rebind(binding, *target);
    }
  }
  return problems;
}

// Keeps one entry per part, which boundTo relies on as it stops at the first match. The new entry
// starts with a fresh takeover and no lamp sent, even when it replaces another in place.
void Controller::rebind(const Binding& binding, const Target& target) {
  const auto same = std::ranges::find_if(
      bound_, [&binding](const Bound& bound) { return SamePart(bound.binding, binding); });
  Bound fresh{binding, target, SoftTakeover{}, std::nullopt};
  if (same == bound_.end()) {
    bound_.push_back(std::move(fresh));
  } else {
    *same = std::move(fresh);
  }
}

void Controller::receive(int increment) {
  if (ports_ == nullptr) return;
  // Emptied before the ports fill it, so that no message of an earlier call is acted on twice; as
  // a member it keeps its storage between calls.
  received_.clear();
  ports_->takeReceived(received_);
  if (!received_.empty()) act(received_, increment);
}

// Buttons and jogs act at once, in the order they arrive. With a volume fader sending 10, 50 and
// 90 and a play press among them, play runs first and then the fader is placed once, at 90.
void Controller::act(const std::vector<platform::MidiMessage>& messages, int increment) {
  // Each fader's last value, in the order the faders first moved.
  std::vector<std::pair<Bound*, int>> faders;
  for (const platform::MidiMessage& message : messages) {
    const std::optional<Reading> reading = Read(message);
    if (!reading) continue;
    if (learning_) {
      // The release of a key is no move, so letting go of a note leaves the waiting part alone. A
      // control change at 0 or a bend, which never reads as pressed, still counts.
      if (reading->pressed || reading->kind != Kind::Note) moved_ = message;
      continue;
    }
    Bound* bound = boundTo(*reading);
    if (bound == nullptr) continue;
    if (bound->binding.meaning != Meaning::Fader) {
      // A tap counts at the moment the ports took its message in: a console that takes it late
      // keeps its place in the beat.
      const std::int64_t atMs = message.atMs.value_or(app_.clock().nowMs());
      app_.guarded([&] { actOn(*bound, *reading, atMs, increment); });
      continue;
    }
    const auto pending = std::ranges::find_if(
        faders, [bound](const std::pair<Bound*, int>& fader) { return fader.first == bound; });
    if (pending == faders.end()) {
      // The entry points into bound_, so nothing may add to or clear the table before the fader
      // loop below has finished.
      faders.emplace_back(bound, reading->value);
    } else {
      pending->second = reading->value;
    }
  }
  for (const std::pair<Bound*, int>& fader : faders)
    app_.guarded([&] { place(*fader.first, fader.second); });
  // Runs after the faders too, so the lamps show the state the whole batch left behind.
  showLamps();
}

// Null for a part with no binding. The pointer holds only until bound_ next changes.
Controller::Bound* Controller::boundTo(const Reading& reading) {
  for (Bound& bound : bound_)
    if (samePart(bound.binding, reading)) return &bound;
  return nullptr;
}

void Controller::actOn(Bound& bound, const Reading& reading, std::int64_t atMs, int increment) {
  switch (bound.binding.meaning) {
    case Meaning::Modifier: modifierHeld_ = reading.pressed; return;
    case Meaning::Click:
      // The release is dropped, so a press and its release make one click, not two.
      if (!reading.pressed) return;
      // A tap counts at the note-on, through the counter's own tap.
      if (bound.target.role == Role::Tap) {
        tempo_.counter().BPM_Count(*bound.target.deck, atMs);
      } else {
        press(bound.target);
      }
      return;
    case Meaning::Right:
      if (reading.pressed) transport_.setCue(*bound.target.deck);
      return;
    case Meaning::Jog:
    case Meaning::JogSigned: {
      const int steps = JogSteps(bound.binding.meaning, reading.value);
      // A wheel reporting no movement must not reach turn, which would take 0 as a turn backwards
      // and put off the rest. A plain jog at 67 gives 3 steps, at 64 none; a signed jog at 125
      // gives -3.
      if (steps != 0) turn(bound.target, steps, increment);
      return;
    }
    case Meaning::Fader: place(bound, reading.value); return;
  }
}

// The operation the hand's click on the target runs.
void Controller::press(const Target& target) {
  // Dereferenced before the switch, so the target needs a deck even when its press is None.
  const deck::Deck& deck = *target.deck;
  switch (target.press) {
    case Press::None: return;
    case Press::Play: transport_.play(deck); return;
    case Press::Pause: transport_.pause(deck); return;
    case Press::Cue: transport_.cue(deck); return;
    case Press::CueForward: transport_.stepCue(deck, player::Way::Forward); return;
    case Press::CueBack: transport_.stepCue(deck, player::Way::Back); return;
    case Press::WindForward: transport_.wind(deck, player::Way::Forward); return;
    case Press::WindBack: transport_.wind(deck, player::Way::Back); return;
    case Press::SkipForward: transport_.skip(deck, player::Way::Forward); return;
    case Press::SkipBack: transport_.skip(deck, player::Way::Back); return;
    case Press::Save: saveSong_(deck); return;
    case Press::Lock: tempo::BpmLock::toggle(deck); return;
    case Press::Match: tempo_.match().match(deck); return;
    case Press::Monitor: mixer_.crossfader().toggleMonitor(deck); return;
  }
}

// Where a drag to the hardware's place would put the knob, once the hardware has taken it over.
// A pitch bend spreads its 14 bits over the same track.
void Controller::place(Bound& bound, int value) {
  ui::Control& knob = *bound.target.control;
  // The scale goes by the kind of message: 127 is the far end of a control change's range, but
  // barely the start of a bend's, which runs to 16383.
  const int highest = bound.binding.kind == Kind::Bend ? BendTop : FaderTop;
  switch (bound.target.role) {
    case Role::Volume: {
      const int top = PlaceFor(value, mixer::TrackBottom, mixer::TrackTop, highest);
      // The knob's present place is read anew for each value, so a drag by mouse since the last
      // one counts in the takeover. While the hardware has not taken over, the value is dropped
      // and the knob stays.
      if (bound.takeover.follows(knob.top(), top)) mixer_.faders().Place(knob, top);
      return;
    }
    case Role::Crossfade: {
      const int left = PlaceFor(value, mixer::CrossfadeLeftEnd, mixer::CrossfadeRightEnd, highest);
      if (bound.takeover.follows(knob.left(), left)) mixer_.crossfader().Place(left);
      return;
    }
    case Role::Pitch: {
      const int top = PlaceFor(value, tempo::TrackBottom, tempo::TrackTop, highest);
      if (bound.takeover.follows(knob.top(), top)) tempo_.faders().Place(*bound.target.deck, top);
      return;
    }
    default: return;
  }
}

// The state belongs to the deck, not the wheel: two wheels bound to one deck share a bend and its
// rest time.
Controller::Jog& Controller::jogOf(const deck::Deck& deck) {
  return jogs_[deck.number == 1 ? 0 : 1];
}

// A turn bends the deck as a held arrow does, until the wheel rests; with the modifier held
// each message steps the pitch as a right click on the arrow does: the step at the press, its
// rate sent at the release.
void Controller::turn(const Target& target, int steps, int increment) {
  // Only the sign of steps matters, so 1 and 20 bend alike; steps must not be 0.
  const deck::Deck& deck = *target.deck;
  const tempo::NudgeDirection direction =
      steps > 0 ? tempo::NudgeDirection::Faster : tempo::NudgeDirection::Slower;
  tempo::PitchNudges& nudges = tempo_.nudges();
  Jog& jog = jogOf(deck);
  if (modifierHeld_) {
    nudges.step(deck, direction, increment);
    nudges.release(deck);
    // The release has ended any bend, so the rest timer must not send another, and the next turn
    // without the modifier has to start a new bend.
    jog.bending.reset();
    return;
  }
  // Renewed by every bending message, also in an unchanged direction, so the bend lasts while
  // messages keep coming.
  jog.lastTurnMs = app_.clock().nowMs();
  // The bend is sent only when it starts or reverses; an empty bending differs from both
  // directions.
  if (jog.bending != direction) {
    nudges.bend(deck, direction);
    jog.bending = direction;
  }
  awaitRest();
}

// The rest timer runs out when the wheel that turned longest ago has rested for JogRestMs.
void Controller::awaitRest() {
  // One timer serves both wheels. With last turns at 1000 and 1040 and the time now 1050, it is
  // set to 50 ms; that tick, at 1100, releases the first and sets 40 ms for the second.
  const std::int64_t now = app_.clock().nowMs();
  std::optional<std::int64_t> due;
  for (const Jog& jog : jogs_)
    if (jog.bending) due = std::min(due.value_or(jog.lastTurnMs), jog.lastTurnMs);
  jogRest_.setEnabled(false);
  if (!due) return;
  // When the rest time has already passed the difference is zero or negative, so at least 1 ms is
  // set.
  jogRest_.setInterval(static_cast<int>(std::max<std::int64_t>(*due + JogRestMs - now, 1)));
  jogRest_.setEnabled(true);
}

// The release of each bend whose wheel has rested: the deck's own rate sent again.
void Controller::restJogs() {
  const std::int64_t now = app_.clock().nowMs();
  for (const deck::Deck* deck : {&decks_.deck1, &decks_.deck2}) {
    Jog& jog = jogOf(*deck);
    // A tick may find one wheel rested and the other still turning; awaitRest below sets the timer
    // again for the one that is left.
    if (!jog.bending || now - jog.lastTurnMs < JogRestMs) continue;
    jog.bending.reset();
    tempo_.nudges().release(*deck);
  }
  awaitRest();
}

// Read from the console's own controls at each call, so a change made by mouse reaches the lamps
// as well. A target without a lamp gives none.
std::optional<bool> Controller::lampOf(const Target& target) const {
  if (target.role != Role::Button || target.deck == nullptr) return std::nullopt;
  const deck::Deck& deck = *target.deck;
  if (target.control == &deck.playButton) return deck.playLamp.font().color == palette::Lit;
  if (target.control == &deck.lockButton) return deck.lock.tag() == 1;
  if (target.control == &deck.monitorPanel) return deck.monitorOn;
  return std::nullopt;
}

void Controller::showLamps() {
  if (ports_ == nullptr) return;
  const int opened = ports_->outputsOpened();
  // A newly opened output knows nothing of earlier lamps, so every record of what was sent is
  // dropped.
  if (opened != outputsSeen_) {
    outputsSeen_ = opened;
    for (Bound& bound : bound_) bound.lampSent.reset();
  }
  for (Bound& bound : bound_) {
    const std::optional<bool> lit = lampOf(bound.target);
    if (!lit || bound.lampSent == lit) continue;
    // With no output open, nothing is sent: the next output opened gets every lamp.
    if (!ports_->send(LampMessage(bound.binding, *lit))) return;
    // Noted only after the send succeeded, so a lamp that could not be sent is still due at the
    // next call.
    bound.lampSent = lit;
  }
}

void Controller::setLearning(bool on) {
  // Switching either way drops the waiting part, so one moved in an earlier round is not bound by
  // surprise.
  learning_ = on;
  moved_.reset();
}

std::string Controller::waitingPart() const {
  if (!moved_) return "";
  // Dereferenced without a check because act stores only messages that Read accepted.
  const Reading reading = *Read(*moved_);
  return PartName(reading.kind, reading.channel, reading.number);
}

std::optional<Binding> Controller::learnFrom(const ui::Control& pressed, ui::MouseButton button) {
  if (!learning_ || !moved_) return std::nullopt;
  const std::optional<Target> target = targets_.pressed(pressed);
  if (!target) return std::nullopt;
  const Reading reading = *Read(*moved_);
  const std::optional<Meaning> meaning =
      LearnedMeaning(reading.kind, reading.value, target->role, button == ui::MouseButton::Right);
  if (!meaning) return std::nullopt;
  const Binding binding{.kind = reading.kind,
                        .channel = reading.channel,
                        .number = reading.number,
                        .control = target->control->name(),
                        .meaning = *meaning};
  rebind(binding, *target);
  // Cleared so that one move makes one binding. The earlier returns keep the part waiting, and
  // another control can be tried.
  moved_.reset();
  return binding;
}

}  // namespace midi
