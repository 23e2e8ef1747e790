// The console as a whole: its three windows, created once at the start and living to the end.
#pragma once

#include "about/info_box.h"
#include "app/main_window.h"
#include "app/outside.h"
#include "deck/deck_state.h"
#include "settings/options_dialog.h"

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
  about::TInfo& info() { return info_; }
  settings::TOptionen& optionen() { return optionen_; }
  deck::DeckState& state() { return form1_.state(); }

  // Shows Form1, which runs Form_Init; the host's event loop runs until Form1 closes.
  void start();

 private:
  TForm1 form1_;
  about::TInfo info_;
  settings::TOptionen optionen_;
};

}  // namespace app
