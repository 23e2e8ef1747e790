// Declarations of the deck state and the decks' tables for headers that only name them.
#pragma once

namespace deck {

struct Deck;
struct Decks;
struct DeckState;

}  // namespace deck
