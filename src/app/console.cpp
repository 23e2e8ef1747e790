// The console as a whole: its three windows, created once at the start and living to the end.
#include "app/console.h"

#include <string>

#include "ui/application.h"

namespace app {

Console::Console(ui::Application& app, const Outside& outside)
    : form1_(app, outside),
      info_(app, outside.shell),
      optionen_(app, form1_.state(), outside.locale) {
  form1_.setDialogs(info_, optionen_);
}

void Console::useMidi(platform::MidiPorts* ports, const std::string& mappingFile) {
  form1_.useMidi(ports, mappingFile);
}

void Console::start() {
  form1_.show();
  form1_.application().guarded([this] { form1_.startMidi(); });
}

void Console::midiArrived() {
  if (!form1_.application().busy()) form1_.midiArrived();
}

}  // namespace app
