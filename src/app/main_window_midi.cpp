// The main window's MIDI controller: the mapping at the start, the messages as they arrive,
// learn mode.
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/main_window.h"
#include "ui/application.h"
#include "ui/event_binding.h"

namespace app {
namespace {

constexpr std::string_view LearnSign = " - MIDI learn";

// The lines that cannot be read, named once each in one report.
class MappingProblems final : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace

void TForm1::useMidi(platform::MidiPorts* ports, const std::string& mappingFile) {
  midi_.setPorts(ports);
  midiFile_.setName(mappingFile);
}

void TForm1::startMidi() {
  ui::bind(application(), ui::Press, ui::to(*this, &TForm1::learnFrom));
  const midi::Mapping mapping =
      midiFile_.name().empty() ? midi::ParseMapping(midi::DefaultMappingText()) : midiFile_.load();
  std::vector<midi::Problem> problems = mapping.problems;
  for (const midi::Problem& problem : midi_.bind(mapping.bindings)) problems.push_back(problem);
  midi_.showLamps();
  if (problems.empty()) return;
  // Reported from the first timer run, once the console is on the screen: a box shown before
  // the first frame would leave the window black until OK.
  ui::bind(midiReport_, ui::Tick,
           [report = midi::MappingReport(midiFile_.name(), std::move(problems))](ui::Timer& timer) {
             timer.setEnabled(false);
             throw MappingProblems(report);
           });
  midiReport_.setEnabled(true);
}

void TForm1::midiArrived() {
  midi_.receive(stepIncrement());
  showLearning();
}

void TForm1::setMidiLearning(bool on) {
  midi_.setLearning(on);
  showLearning();
}

// The caption without the sign, then the sign and the part waiting for its control.
void TForm1::showLearning() {
  std::string caption = this->caption();
  caption = caption.substr(0, caption.find(LearnSign));
  if (midi_.learning()) {
    caption += LearnSign;
    const std::string part = midi_.waitingPart();
    if (!part.empty()) caption += ": " + part;
  }
  setCaption(caption);
}

// While learning, a press on a control of the console's window binds it or does nothing: the
// press is taken. The other windows (the options, the studio) work on.
bool TForm1::learnFrom(ui::Control& pressed, ui::MouseButton button) {
  if (!midi_.learning() || pressed.form() != this) return false;
  const std::optional<midi::Binding> learned = midi_.learnFrom(pressed, button);
  if (!learned) return true;
  showLearning();
  if (!midiFile_.name().empty()) midiFile_.add(*learned);
  return true;
}

}  // namespace app
