// The keyboard control of the tempo: Form1's key-down handler, which sees every key before the
// focused control (key preview) and passes it on. It steps the pitch of the keyboard's deck,
// switches that deck and asks for its pause.
#pragma once

#include <cstdint>

#include "deck/deck.h"
#include "driver/forward.h"
#include "tempo/pitch_step.h"
#include "ui/forward.h"
#include "ui/shift_state.h"

namespace tempo {

class BpmCounter;
class PitchNudges;

// What a key leaves to the rest of the main window, which the event table does: the hover rule
// for the nudge button whose right press a step made, and the pause of the keyboard's deck.
struct KeyOutcome {
  ui::Panel* steppedButton = nullptr;  // none when the key made no step
  int deckToPause = 0;                 // 1 or 2 for Space; 0: none
};

class TempoKeys {
 public:
  // `form1`'s Tag is the keyboard's deck: 0 = deck 1, 1 = deck 2.
  TempoKeys(ui::Form& form1, const deck::Decks& decks, const driver::Card& card,
            PitchNudges& nudges, const BpmCounter& counter);

  // FKeyDown, by the key's virtual-key code alone (the modifier keys are not looked at), and
  // nothing while the BPM editor is visible. Tab, keypad 0, Left and Right switch the
  // keyboard's deck; keypad 5 and Up step its pitch up, keypad 2 and Down down, by `increment`
  // (the options dialog's key increment), each heard at once; Space asks for its pause.
  KeyOutcome FKeyDown(ui::Control& sender, std::uint16_t& key, ui::ShiftState shift, int increment);

 private:
  // The deck the keys act on.
  const deck::Deck& keyboardDeck() const;
  void switchDeck();
  KeyOutcome step(NudgeDirection direction, int increment);

  ui::Form& form1_;
  deck::Decks decks_;
  const driver::Card& card_;
  PitchNudges& nudges_;
  const BpmCounter& counter_;
};

}  // namespace tempo
