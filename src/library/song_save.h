// SAVE: the song a deck's player shows, stored with the deck's BPM and cue point.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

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

  // OnClick of Save1 / Save2: asks the deck's player for the song's length in its queue, then
  // stores the deck's record in the song file and runs `saved` (the event table locks the deck
  // there). A failure (the song file, the BPM caption) raises, so the save ends with the lamp
  // and the song file as they were and goes to the general error report.
  void SaveClick(ui::Control& sender, std::function<void()> saved);

 private:
  // Reads only the deck's own controls and player's answer, in the order title, length, BPM,
  // cue: the cue point as it stands after any Set_Cue asked before the save.
  void save(const deck::Deck& deck, const std::string& title, std::int32_t lengthS);

  deck::Decks decks_;
  player::PlayerLink& players_;
  SongFile& songs_;
  char separator_ = ',';
};

}  // namespace library
