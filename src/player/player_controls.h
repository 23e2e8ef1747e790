// What the player remote control is handed: both decks' tables, the pause blinking's timer and
// the locale's decimal separator.
#pragma once

#include "deck/deck.h"

namespace ui {
class Timer;
}  // namespace ui

namespace player {

struct PlayerControls {
  deck::Deck deck1;
  deck::Deck deck2;
  ui::Timer& pauseBlinken;      // the 300 ms pause blinking
  char decimalSeparator = ',';  // the locale's, read once at start-up
};

}  // namespace player
