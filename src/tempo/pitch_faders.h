// The pitch faders: the drag of each deck's pitch knob, and the centring by a double click or
// a right press.
#pragma once

#include "deck/deck.h"
#include "deck/forward.h"
#include "driver/forward.h"
#include "ui/forward.h"
#include "ui/shift_state.h"

namespace tempo {

class BpmLock;

class PitchFaders {
 public:
  PitchFaders(const deck::DeckState& state, const deck::Decks& decks, const driver::Card& card,
              BpmLock& lock, char decimalSeparator);

  // OnMouseMove of D1_Pitch_Regler / D2_Pitch_Regler: while exactly the left button is held,
  // every move places the knob, sends its ratio (again, when it did not move) and runs the BPM
  // follow; any other button or key state ends the drag.
  void D1_Pitch_regler1(ui::Control& sender, ui::ShiftState shift, int x, int y);
  void D2_Pitch_Regler1(ui::Control& sender, ui::ShiftState shift, int x, int y);
  // The deck's knob at `top` (held on the track) as a drag to there would place it, with the
  // rate sent and the follow run; the anchor stays. For the controller's faders.
  void Place(const deck::Deck& deck, int top);

  // The double click on D1_Pitch_bg, D1_Pitch_Regler and D2_Pitch_Regler: the deck back to
  // normal speed, without the follow.
  void D1_Center(ui::Control& sender);
  void D2_Center(ui::Control& sender);

  // The first call of Center, the press on a pitch knob: a press with exactly the right button
  // centres the knob's deck. The event table then passes the press on to the mixer's
  // ReglerMouseDown and runs the follow, whatever the button.
  void Center(ui::Control& sender, ui::MouseButton button, ui::ShiftState shift, int x, int y);

  // The last call of a press on a pitch knob: the second press of a double click centres the
  // knob's deck, after the follow that press ran with the ratio as it was.
  void CenterDoubleClicked(ui::Control& sender, ui::MouseButton button, ui::ShiftState shift);

 private:
  void drag(const deck::Deck& deck, ui::ShiftState shift, int y);
  void centre(const deck::Deck& deck);
  void centreKnobsDeck(ui::Control& knob);

  const deck::DeckState& state_;
  deck::Decks decks_;
  const driver::Card& card_;
  BpmLock& lock_;
  char separator_ = ',';
};

}  // namespace tempo
