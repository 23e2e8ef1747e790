// The console as a whole: its three windows, created once at the start and living to the end.
#pragma once

#include "app/deck_state.h"
#include "app/info_box.h"
#include "app/main_window.h"
#include "app/options_dialog.h"
#include "app/outside.h"

namespace ui {
class Application;
}  // namespace ui

namespace app {

class Console {
 public:
  // Creates Form1 (the application's main window), then Info, then Optionen, whose creation
  // sets the option defaults.
  Console(ui::Application& app, const Outside& outside);

  TForm1& form1() { return form1_; }
  TInfo& info() { return info_; }
  TOptionen& optionen() { return optionen_; }
  DeckState& state() { return form1_.state(); }

  // Shows Form1, which runs Form_Init; the host's event loop runs until Form1 closes.
  void start();

 private:
  TForm1 form1_;
  TInfo info_;
  TOptionen optionen_;
};

}  // namespace app
