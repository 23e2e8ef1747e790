// SAVE: the song a deck's player shows, stored with the deck's BPM and cue point.
#pragma once

#include "deck/deck.h"

namespace player {
class PlayerLink;
}  // namespace player

namespace ui {
class Control;
}  // namespace ui

namespace library {

class SongFile;

class SongSave {
 public:
  SongSave(const deck::Decks& decks, player::PlayerLink& players, SongFile& songs,
           char decimalSeparator);

  // OnClick of Save1 / Save2.
  void SaveClick(ui::Control& sender);

 private:
  deck::Decks decks_;
  player::PlayerLink& players_;
  SongFile& songs_;
  char separator_ = ',';
};

}  // namespace library
