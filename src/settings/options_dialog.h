// The options dialog Optionen: the pitch range and the bend factor, set to their defaults when
// the dialog is created.
#pragma once

#include "ui/controls.h"
#include "ui/form.h"

namespace platform {
class Locale;
}  // namespace platform

namespace deck {
struct DeckState;
}  // namespace deck

namespace settings {

class TOptionen final : public ui::Form {
 public:
  // Runs FormCreate: `state` gets PitchRange and SpeedFactor, the fields show them.
  TOptionen(ui::Application& app, deck::DeckState& state, platform::Locale& locale);

  ui::GroupBox& GroupBox1;
  ui::EditBox& Edit1;  // the range in half-tones
  ui::GroupBox& GroupBox2;
  ui::EditBox& Edit2;  // the bend factor

  void FormCreate();

 private:
  deck::DeckState& state_;
  platform::Locale& locale_;
};

}  // namespace settings
