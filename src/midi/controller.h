// The controller: what each message of a mapped hardware part does to the console, through the
// subsystems' own operations, the lamps sent back, and the learning of new bindings.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "midi/mapping.h"
#include "midi/message.h"
#include "midi/takeover.h"
#include "midi/targets.h"
#include "platform/midi_ports.h"
#include "player/forward.h"
#include "tempo/pitch_step.h"
#include "ui/timer.h"

namespace mixer {
class Mixer;
}  // namespace mixer

namespace tempo {
class Tempo;
}  // namespace tempo

namespace ui {
class Application;
enum class MouseButton : std::uint8_t;
}  // namespace ui

namespace midi {

// The parts of the console the controller moves; every reference outlives it.
struct ConsoleParts {
  ui::Application& app;
  const deck::Decks& decks;
  MixerKnobs knobs;
  mixer::Mixer& mixer;
  tempo::Tempo& tempo;
  player::Transport& transport;
  // The deck's song stored, as its SAVE button's click stores it.
  std::function<void(const deck::Deck&)> saveSong;
};

// How long a jog wheel may rest between two turns and still bend, in ms: it sends while it
// turns and nothing when it stops.
constexpr int JogRestMs = 100;

class Controller {
 public:
  // Without ports (a host with no MIDI) nothing arrives and no lamp is sent.
  Controller(const ConsoleParts& parts, platform::MidiPorts* ports);

  void setPorts(platform::MidiPorts* ports) { ports_ = ports; }
  // The bindings acted on from now on, a later line for the same part in place of an earlier
  // one. Returns the lines naming no control the mapping may name, or a meaning their control
  // cannot take; the other lines are in use.
  std::vector<Problem> bind(const std::vector<Binding>& bindings);

  // Takes what the ports received and acts on it; each action runs as a handler of its own, so
  // that an error report ends that one alone. `increment` is the options dialog's key
  // increment, the size of a jog's pitch step.
  void receive(int increment);
  // The same for messages given: a flood is coalesced per fader, each fader placed once, where
  // the last of its messages puts it, after the batch's other messages.
  void act(const std::vector<platform::MidiMessage>& messages, int increment);

  // Sends each lamp of a mapped button that changed since it was last sent, every one the
  // first time and every one again when an output opened: the play indicator, the LOCK lamp
  // and the monitor lamp of each deck.
  void showLamps();

  // While learning, messages move nothing: the last hardware part moved waits for the next
  // console control pressed, which takes it.
  bool learning() const { return learning_; }
  void setLearning(bool on);
  // A press on a console control while learning: the binding it makes of the last part moved,
  // in use at once; none when no part moved or the control takes no binding of that part.
  std::optional<Binding> learnFrom(const ui::Control& pressed, ui::MouseButton button);
  // The part moved while learning that waits for its control, as the file names it: "cc 5 3",
  // "bend 2"; empty when none waits.
  std::string waitingPart() const;

 private:
  struct Bound {
    Binding binding;
    Target target;
    SoftTakeover takeover;
    std::optional<bool> lampSent;
  };
  // A deck's jog: the bend it holds and when it last turned.
  struct Jog {
    std::optional<tempo::NudgeDirection> bending;  // none at rest
    std::int64_t lastTurnMs = 0;
  };

  Bound* boundTo(const Reading& reading);
  void actOn(Bound& bound, const Reading& reading, std::int64_t atMs, int increment);
  void press(const Target& target);
  void place(Bound& bound, int value);
  void turn(const Target& target, int steps, int increment);
  void restJogs();
  void awaitRest();
  Jog& jogOf(const deck::Deck& deck);
  std::optional<bool> lampOf(const Target& target) const;
  void rebind(const Binding& binding, const Target& target);

  ui::Application& app_;
  const deck::Decks& decks_;
  Targets targets_;
  MixerKnobs knobs_;
  mixer::Mixer& mixer_;
  tempo::Tempo& tempo_;
  player::Transport& transport_;
  std::function<void(const deck::Deck&)> saveSong_;
  platform::MidiPorts* ports_ = nullptr;
  std::vector<Bound> bound_;
  int outputsSeen_ = 0;  // the ports' count of outputs opened when the lamps were last sent
  std::array<Jog, 2> jogs_{};
  ui::Timer jogRest_;
  bool modifierHeld_ = false;
  bool learning_ = false;
  std::optional<platform::MidiMessage> moved_;  // the part last moved while learning
  std::vector<platform::MidiMessage> received_;
};

}  // namespace midi
