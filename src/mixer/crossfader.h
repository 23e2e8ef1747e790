// The crossfader and the monitor switches: with the deck volumes they make both decks'
// channel words, which go to the card on channel parameter 0.
#pragma once

#include <cstdint>

#include "deck/deck.h"
#include "driver/forward.h"
#include "ui/forward.h"
#include "ui/shift_state.h"

namespace mixer {

// Between events the levels after the crossfader live in the knob's Tag (deck 1's in bits 0-7,
// deck 2's in bits 8-15); the decks' XfadeLevel values are working copies.
class Crossfader {
 public:
  Crossfader(std::int32_t& dragAnchor, const deck::Decks& decks, ui::Image& knob,
             const driver::Card& card);

  // Both levels at the knob's present Left and both words, sent whether they changed or not;
  // run by the volume faders after every change of a deck volume as well.
  void UpdateCrossfade();
  // OnMouseMove of Crossfade_Regler: the drag, anchored at its first move with the left
  // button alone; any other shift state ends it.
  void Crossfade_regler1(ui::Control& sender, ui::ShiftState shift, int x, int y);
  // The knob at `left` (held on the track) as a drag to there would place it; the anchor stays.
  void Place(int left);
  // OnDblClick of Crossfade_Regler, and a press with the right button alone (OnMouseDown):
  // the knob to its centre.
  void Cross_Center(ui::Control& sender);
  void Cross_Center2(ui::Control& sender, ui::MouseButton button, ui::ShiftState shift, int x,
                     int y);
  // The deck's monitor switch toggled, and only its word sent.
  void toggleMonitor(const deck::Deck& deck);
  // OnClick and OnDblClick of Monitor1_Panel / Monitor2_Panel: each press toggles the
  // sender's deck once.
  void Monitor(ui::Control& sender);

 private:
  // The deck's word from its level, its volume and its switch, kept and sent.
  void sendChannelWord(const deck::Deck& deck);

  std::int32_t& dragAnchor_;  // DragAnchorXfade: the mouse X inside the knob, -1 = no drag
  deck::Decks decks_;
  ui::Image& knob_;  // Crossfade_Regler
  const driver::Card& card_;
};

}  // namespace mixer
