// What the player remote control is handed: both decks' tables, the pause blinking's timer, the
// locale's decimal separator and the tempo of a track from its file.
#pragma once

#include "deck/deck.h"
#include "platform/forward.h"
#include "ui/forward.h"

namespace player {

struct PlayerControls {
  deck::Deck deck1;
  deck::Deck deck2;
  ui::Timer& pauseBlinken;                     // the 300 ms pause blinking
  char decimalSeparator = ',';                 // the locale's, read once at start-up
  platform::TrackTempo* trackTempo = nullptr;  // none: a song's tempo is never detected
};

}  // namespace player
