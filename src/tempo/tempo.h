// The tempo subsystem: the pitch faders and the pitch mapping, the speed bends and pitch steps
// with the keyboard, the BPM counter with its lock and follow, and the tempo match.
#pragma once

#include <cstdint>

#include "deck/deck.h"
#include "ui/shift_state.h"

namespace driver {
class Card;
}  // namespace driver

namespace platform {
class LocalClock;
}  // namespace platform

namespace ui {
class Control;
class EditBox;
class Form;
}  // namespace ui

namespace deck {
struct DeckState;
}  // namespace deck

namespace tempo {

// The tempo subsystem's controls that belong to no deck.
struct TempoControls {
  ui::Form& form1;       // Form1: its Tag is the keyboard's deck (0 = deck 1, 1 = deck 2)
  ui::EditBox& bpmEdit;  // BPM_Edit: the typed BPM
};

// Shared handlers find the deck by comparing the sender with its controls.
class Tempo {
 public:
  Tempo(deck::DeckState& state, const deck::Decks& decks, const TempoControls& controls,
        const driver::Card& card, platform::LocalClock& timeOfDay, char decimalSeparator);

  // The pitch faders: OnDblClick of D1_Pitch_bg and D1_Pitch_Regler, of D2_Pitch_Regler; the
  // right-button centring of a press on either knob; OnMouseMove of each knob.
  void D1_Center(ui::Control& sender);
  void D2_Center(ui::Control& sender);
  void Center(ui::Control& sender, ui::MouseButton button, ui::ShiftState shift, int x, int y);
  void D1_Pitch_regler1(ui::Control& sender, ui::ShiftState shift, int x, int y);
  void D2_Pitch_Regler1(ui::Control& sender, ui::ShiftState shift, int x, int y);

  // The bends and steps: OnMouseDown and OnMouseUp of the nudge buttons and their arrow
  // pictures, their OnMouseMove; OnKeyDown of Form1.
  void D1_Faster1(ui::Control& sender, ui::MouseButton button, ui::ShiftState shift, int x, int y);
  void D1_Faster(ui::Control& sender, ui::ShiftState shift, int x, int y);
  void FKeyDown(ui::Control& sender, std::uint16_t& key, ui::ShiftState shift);

  // The BPM counter: OnClick and OnMouseDown of the counters and the lock lamps, the editor's
  // OnExit and OnKeyPress, OnClick of Lock1 / lock2.
  void BPM_Count(ui::Control& sender);
  void BPM_CounterMouseDown(ui::Control& sender, ui::MouseButton button, ui::ShiftState shift,
                            int x, int y);
  void BPM_EditExit(ui::Control& sender);
  void BPM_EditKeyPress(ui::Control& sender, char& key);
  void LockClick(ui::Control& sender);

  // The tempo match: OnClick of To_Device1 / To_Device2.
  void Pitch_uebertragen(ui::Control& sender);

 private:
  deck::DeckState& state_;
  deck::Decks decks_;
  TempoControls controls_;
  const driver::Card& card_;
  platform::LocalClock& timeOfDay_;
  char separator_ = ',';
};

}  // namespace tempo
