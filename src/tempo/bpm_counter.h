// The BPM counters: tap tempo by left clicks, and the editor BPM_Edit for a typed BPM.
#pragma once

#include "deck/deck.h"
#include "deck/forward.h"
#include "platform/forward.h"
#include "ui/forward.h"
#include "ui/shift_state.h"

namespace tempo {

class BpmLock;

class BpmCounter {
 public:
  // `clock` is the clock of the input events, `timeOfDay` the tap's clock.
  BpmCounter(deck::DeckState& state, const deck::Decks& decks, ui::EditBox& bpmEdit,
             ui::Clock& clock, platform::LocalClock& timeOfDay, BpmLock& lock,
             char decimalSeparator);

  // A tap on the deck's counter that happened at `atMs` on the input events' clock: its tap
  // time is the time of day then. The mouse taps at a press; a controller at its note-on.
  void BPM_Count(const deck::Deck& deck, std::int64_t atMs);
  // OnMouseDown of BPM_Counter1, BPM_Counter2 and the LOCK labels, pressed at `pressMs`: a left
  // press on a counter is a tap, whatever click the system makes of it (the finger going down
  // is the beat, its hold would only add jitter); a right press opens the editor over the BPM
  // area, deck 2's for BPM_Counter2, deck 1's for the other three.
  void BPM_CounterMouseDown(ui::Control& sender, ui::MouseButton button, ui::ShiftState shift,
                            int x, int y, std::int64_t pressMs);
  // OnKeyPress of BPM_Edit: Enter hides it, which takes its focus and so applies the value.
  void BPM_EditKeyPress(ui::Control& sender, char& key);
  // OnExit of BPM_Edit: the typed value becomes the deck's BPM, then the follow runs.
  void BPM_EditExit(ui::Control& sender);

  // After each status-poll tick: a tempo detected from a deck's track shows as a recalled BPM
  // does, with the deck locked and without the follow, while the deck still awaits it (its song
  // unchanged and its BPM not tapped, typed or followed since).
  void ShowDetected(platform::TrackTempo& trackTempo);

  // True while a BPM is being typed: the keyboard control then ignores every key.
  bool editing() const;

 private:
  const deck::Deck* counterDeck(const ui::Control& sender) const;
  const deck::Deck& editedDeck() const;

  deck::DeckState& state_;
  deck::Decks decks_;
  ui::EditBox& bpmEdit_;
  ui::Clock& clock_;
  platform::LocalClock& timeOfDay_;
  BpmLock& lock_;
  char separator_ = ',';
};

}  // namespace tempo
