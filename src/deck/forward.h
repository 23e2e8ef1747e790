// Declarations of the deck state and the decks' tables, for headers that name them by reference or pointer only.
#pragma once

namespace deck {

struct Deck;
struct Decks;
struct DeckState;

}  // namespace deck
