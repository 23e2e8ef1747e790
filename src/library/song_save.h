// SAVE: the song a deck's player shows, stored with the deck's BPM and cue point.
#pragma once

#include "deck/deck.h"
#include "player/forward.h"
#include "ui/forward.h"

namespace library {

class SongFile;
struct SongRecord;

class SongSave {
 public:
  SongSave(const deck::Decks& decks, player::PlayerLink& players, SongFile& songs,
           char decimalSeparator);

  // OnClick of Save1 / Save2: stores the deck's record in the song file; the event table then
  // locks the deck. A failure (the song file, the BPM caption) raises, so the press ends with
  // the lamp and the song file as they were and goes to the general error report.
  void SaveClick(ui::Control& sender);

 private:
  // Reads only the deck's own controls and player, in the order title, length, BPM, cue.
  SongRecord recordOf(const deck::Deck& deck) const;

  deck::Decks decks_;
  player::PlayerLink& players_;
  SongFile& songs_;
  char separator_ = ',';
};

}  // namespace library
