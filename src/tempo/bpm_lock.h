// The BPM lock of each deck and the BPM follow: while exactly one deck is locked, the other
// deck's BPM is rewritten so that BPM x PitchRatio is the same for both.
#pragma once

#include "deck/deck.h"
#include "ui/forward.h"

namespace tempo {

class BpmLock {
 public:
  BpmLock(const deck::Decks& decks, char decimalSeparator);

  // Toggles the deck's LOCK_Label1 / LOCK_Label2. The follow does not run.
  static void toggle(const deck::Deck& deck);
  // OnClick of Lock1 / lock2: toggles the sender's deck.
  void LockClick(ui::Control& sender);
  // After SAVE on Save1 / Save2 stored the deck's song: the deck is locked, as a recalled song
  // is, whatever it was before.
  void LockSaved(ui::Control& saveButton);
  // A tempo detected from the deck's track was shown: the deck is locked, as a recalled song is.
  static void LockRecalled(const deck::Deck& deck);

  // The follow, BPM_anpassen: run by the pitch fader's moves and presses, the pitch steps and
  // a typed BPM. ConversionError when the locked deck's caption is not a number.
  void BPM_anpassen();

 private:
  static void setLock(const deck::Deck& deck, bool on);
  static bool locked(const deck::Deck& deck);
  static bool unlocked(const deck::Deck& deck);
  void follow(const deck::Deck& reference, const deck::Deck& following) const;

  deck::Decks decks_;
  char separator_ = ',';
};

}  // namespace tempo
