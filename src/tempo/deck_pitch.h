// A deck's pitch on the console: its ratio, knob and text set together, and its rate sent.
#pragma once

#include "deck/forward.h"
#include "driver/forward.h"
#include "tempo/pitch_mapping.h"

namespace tempo {

// PitchRatio, the knob's Top and Tag and the pitch text of the deck, as one change.
void setPitch(const deck::Deck& deck, const DeckPitch& pitch);

// The deck's PitchRatio to the card: channel parameter 4 of the deck's channel.
void sendRate(const driver::Card& card, const deck::Deck& deck);

}  // namespace tempo
