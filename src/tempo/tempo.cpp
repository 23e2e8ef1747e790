// The tempo subsystem's parts.
#include "tempo/tempo.h"

namespace tempo {

// Hands the tempo parts their shared decks, card and lock. Members are built in the order the
// class declares them, so the lock precedes the parts that take it, and the nudges and counter
// precede the keys.
Tempo::Tempo(deck::DeckState& state, const deck::Decks& decks, const TempoControls& controls,
             const driver::Card& card, ui::Clock& clock, platform::LocalClock& timeOfDay,
             char decimalSeparator)
    : lock_(decks, decimalSeparator),
      faders_(state, decks, card, lock_, decimalSeparator),
      counter_(state, decks, controls.bpmEdit, clock, timeOfDay, lock_, decimalSeparator),
      match_(state, decks, card, decimalSeparator),
      nudges_(state, decks, card, lock_, decimalSeparator),
      keys_(controls.form1, decks, card, nudges_, counter_) {}

}  // namespace tempo
