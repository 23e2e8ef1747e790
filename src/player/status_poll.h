// The status poll (Play_Zeit): the console's 100 ms heartbeat that reads both players' state.
#pragma once

#include <string>

#include "library/forward.h"
#include "player/player_controls.h"
#include "player/player_link.h"

namespace player {

class PlayerSearch;

// Keeps no variables of its own: its memory is the controls it writes.
class StatusPoll {
 public:
  StatusPoll(PlayerLink& link, PlayerSearch& search, library::SongFile& songs,
             const PlayerControls& controls);

  // OnTimer of Play_Anzeige. A failed song-file lookup (base::IoError) ends the tick there and
  // goes on to the general error report; the song name already shows the new key.
  void Play_Zeit(ui::Timer& sender);

 private:
  void showTimes(PlayerLink::Run& run, const deck::Deck& deck);
  void followSong(PlayerLink::Run& run, const deck::Deck& deck);
  void recall(const deck::Deck& deck, const std::string& key);
  void showPlayStates(PlayerLink::Run& run);
  void updateBlinking();

  PlayerLink& link_;
  PlayerSearch& search_;
  library::SongFile& songs_;
  PlayerControls controls_;
};

}  // namespace player
