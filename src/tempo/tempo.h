// The tempo subsystem: the pitch faders and the pitch mapping, the speed bends and pitch steps
// with the keyboard, the BPM counter with its lock and follow, and the tempo match.
#pragma once

#include <cstdint>

#include "deck/deck.h"
#include "tempo/bpm_counter.h"
#include "tempo/bpm_lock.h"
#include "tempo/pitch_faders.h"
#include "tempo/tempo_match.h"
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

// Built by the main window once its controls exist; the event table binds the handlers of its
// parts. The follow lives in the lock, which the faders and the counter run it through.
class Tempo {
 public:
  Tempo(deck::DeckState& state, const deck::Decks& decks, const TempoControls& controls,
        const driver::Card& card, platform::LocalClock& timeOfDay, char decimalSeparator);

  PitchFaders& faders() { return faders_; }
  BpmLock& lock() { return lock_; }
  BpmCounter& counter() { return counter_; }
  TempoMatch& match() { return match_; }

  // The bends and steps: OnMouseDown and OnMouseUp of the nudge buttons and their arrow
  // pictures, their OnMouseMove; OnKeyDown of Form1.
  void D1_Faster1(ui::Control& sender, ui::MouseButton button, ui::ShiftState shift, int x, int y);
  void D1_Faster(ui::Control& sender, ui::ShiftState shift, int x, int y);
  void FKeyDown(ui::Control& sender, std::uint16_t& key, ui::ShiftState shift);

 private:
  deck::DeckState& state_;
  deck::Decks decks_;
  TempoControls controls_;
  const driver::Card& card_;
  BpmLock lock_;
  PitchFaders faders_;
  BpmCounter counter_;
  TempoMatch match_;
};

}  // namespace tempo
