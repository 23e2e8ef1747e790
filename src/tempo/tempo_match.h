// The tempo match: one click sets a deck's rate so that its BPM x PitchRatio equals the other
// deck's.
#pragma once

#include "deck/deck.h"
#include "deck/forward.h"
#include "driver/forward.h"
#include "tempo/pitch_match.h"
#include "ui/forward.h"

namespace tempo {

class TempoMatch {
 public:
  TempoMatch(const deck::DeckState& state, const deck::Decks& decks, const driver::Card& card,
             char decimalSeparator);

  // The deck takes the other deck's tempo. Neither BPM changes, the follow does not run;
  // nothing changes when the match fails.
  void match(const deck::Deck& deck);
  // OnClick of To_Device1 (deck 1 takes deck 2's tempo) and To_Device2 (deck 2 takes deck 1's).
  void Pitch_uebertragen(ui::Control& sender);

 private:
  MatchSide sideOf(const deck::Deck& deck) const;

  const deck::DeckState& state_;
  deck::Decks decks_;
  const driver::Card& card_;
  char separator_ = ',';
};

}  // namespace tempo
