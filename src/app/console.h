// The console as a whole: its three windows, created once at the start and living to the end.
#pragma once

#include "about/info_box.h"
#include "app/main_window.h"
#include "app/outside.h"
#include "deck/deck_state.h"
#include "platform/forward.h"
#include "settings/options_dialog.h"
#include "ui/forward.h"

#include <string>

namespace app {

class Console {
 public:
  // Creates Form1 (the application's main window), then Info, then Optionen, whose creation
  // sets the option defaults.
  Console(ui::Application& app, const Outside& outside);

  TForm1& form1() { return form1_; }
  about::TInfo& info() { return info_; }
  settings::TOptionen& optionen() { return optionen_; }
  deck::DeckState& state() { return form1_.state(); }

  // The controllers' ports and the mapping file's name, given by a host that has MIDI before
  // the start; an empty name: the default mapping, and learn mode keeps what it learns in
  // memory only. Without them no message arrives.
  void useMidi(platform::MidiPorts* ports, const std::string& mappingFile);

  // Shows Form1, which runs Form_Init; the host's event loop runs until Form1 closes.
  void start();
  // The host's call when its MIDI ports received something; what arrives while a handler runs
  // (an error report open) waits for the next call.
  void midiArrived();

 private:
  TForm1 form1_;
  about::TInfo info_;
  settings::TOptionen optionen_;
};

}  // namespace app
