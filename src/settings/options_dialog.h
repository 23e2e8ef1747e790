// The options dialog Optionen: the pitch range, the bend factor and the increment of the pitch
// steps. Not modal; closing it (OK, Cancel or the close box) only hides it.
#pragma once

#include "deck/forward.h"
#include "platform/forward.h"
#include "ui/controls.h"
#include "ui/form.h"

namespace settings {

class TOptionen final : public ui::Form {
 public:
  // Runs FormCreate: `state` gets PitchRange and SpeedFactor, the fields show them.
  TOptionen(ui::Application& app, deck::DeckState& state, platform::Locale& locale);

  ui::GroupBox& GroupBox1;
  ui::Label& Label1;
  ui::EditBox& Edit1;  // the range in half-tones
  ui::UpDown& UpDown1;
  ui::GroupBox& GroupBox2;
  ui::Label& Label2;
  ui::EditBox& Edit2;  // the bend factor
  ui::UpDown& UpDown2;
  ui::GroupBox& GroupBox3;
  ui::Label& Label3;
  ui::EditBox& Pitch_Increment;  // shows the increment, takes no typing
  ui::UpDown& UpDown_Increment;  // its position is the increment
  ui::PushButton& OK_Button;
  ui::PushButton& Exit_Button;

  // The increment of the pitch steps, 1 to 10, in hundredths of a per cent of speed: in force
  // from the moment its arrows move it, whatever closes the dialog.
  int increment() const { return UpDown_Increment.position(); }

  void FormCreate();
  void UpDown1Click(ui::Control& sender, ui::UpDownDirection direction);
  void UpDown2_Click(ui::Control& sender, ui::UpDownDirection direction);
  void UpDown3_Click(ui::Control& sender, ui::UpDownDirection direction);
  void OK_ButtonClick(ui::Control& sender);
  void Exit_ButtonClick(ui::Control& sender);

 private:
  void bindEvents();

  deck::DeckState& state_;
  platform::Locale& locale_;
};

}  // namespace settings
