// The pitch nudges: the buttons beside each pitch fader (D1_Faster_button, D1_slower_button,
// D2_Faster_button, D2_slower_button) and the arrow pictures over them, which act as the
// buttons they cover. The left button bends the rate while it is held, the right one steps it.
#pragma once

#include "deck/deck.h"
#include "deck/forward.h"
#include "driver/forward.h"
#include "tempo/pitch_step.h"
#include "ui/forward.h"
#include "ui/shift_state.h"

namespace tempo {

class BpmLock;

// A bend in this shift state: exactly the left button, or exactly the left and the right.
bool Bends(ui::ShiftState shift);
// A step in this shift state: exactly the right button, or exactly the left and the right.
bool Steps(ui::ShiftState shift);

class PitchNudges {
 public:
  PitchNudges(const deck::DeckState& state, const deck::Decks& decks, const driver::Card& card,
              BpmLock& lock, char decimalSeparator);

  // The nudge button a control stands for: an arrow picture the button it covers, a button
  // itself; none for any other control.
  ui::Panel* buttonOf(const ui::Control& sender) const;

  // The deck's operations, which the mouse's presses below, the keys and the controller call.
  // A bend held: the deck's PitchRatio bent by SpeedFactor sent.
  void bend(const deck::Deck& deck, NudgeDirection direction);
  // The end of a bend or of a step: the deck's PitchRatio sent.
  void release(const deck::Deck& deck);
  // The press of a step by `increment`: the PitchRatio as it stands sent, then the pitch
  // stepped. False, and nothing sent or changed, when the range refuses the step.
  bool step(const deck::Deck& deck, NudgeDirection direction, int increment);

  // D1_Faster1 without the frames, which the event table draws round buttonOf(sender): the
  // press and the release of the eight controls, deciding by sender and shift alone. A bend
  // sends the deck's PitchRatio bent by SpeedFactor, every other state the PitchRatio itself;
  // a step then follows by `increment`, the options dialog's key increment (1 to 10). False
  // when the step asked for is refused: the deck's position stands for no rate above zero at
  // the current range (one stored at a narrower range); then nothing is sent or changed.
  bool D1_Faster1(ui::Control& sender, ui::MouseButton button, ui::ShiftState shift, int x, int y,
                  int increment);

  // The pitch step of one of the four buttons: the position of the deck's knob, the knob, the
  // pitch text and PitchRatio, then the BPM follow. It sends nothing; its callers do.
  // False, and nothing changed, when the deck's position stands for no rate above zero.
  bool Pitch_anpassen(const ui::Panel& button, int increment);

 private:
  struct Nudge {
    const deck::Deck* deck = nullptr;
    ui::Panel* button = nullptr;
    NudgeDirection direction = NudgeDirection::Faster;
  };
  std::optional<Nudge> nudgeOf(const ui::Control& sender) const;
  static Nudge nudgeOn(const deck::Deck& deck, NudgeDirection direction);
  std::optional<DeckPitch> steppedPitch(const Nudge& nudge, int increment) const;

  const deck::DeckState& state_;
  deck::Decks decks_;
  const driver::Card& card_;
  BpmLock& lock_;
  char separator_ = ',';
};

}  // namespace tempo
