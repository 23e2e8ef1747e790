// The status poll (Play_Zeit): the console's 100 ms heartbeat that reads both players' state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "library/forward.h"
#include "player/player_controls.h"
#include "player/player_link.h"

namespace player {

class PlayerSearch;

// Its memory is the controls it writes, and which players have not yet answered its last
// questions.
class StatusPoll {
 public:
  StatusPoll(PlayerLink& link, PlayerSearch& search, library::SongFile& songs,
             const PlayerControls& controls);

  // OnTimer of Play_Anzeige. Each player is asked its length, position and play state (twice,
  // once for playing and once for paused) in that order, and its decks show the answers once
  // all four came; a player still answering the last tick's questions is asked nothing new,
  // and its decks keep what they showed. A deck with no player shows zeros at once. A failed
  // song-file lookup (base::IoError) ends the tick there and goes on to the general error
  // report; the song name already shows the new key.
  void Play_Zeit(ui::Timer& sender);

 private:
  // One player's answers to a tick's questions.
  struct Answers {
    std::int32_t lengthS = 0;
    std::int32_t positionMs = 0;
    std::int32_t playing = 0;  // the first play-state answer
    std::int32_t paused = 0;   // the second
  };

  void ask(platform::WindowHandle window);
  void show(platform::WindowHandle window, const Answers& answers);
  void showTimes(const deck::Deck& deck, std::int32_t length, std::int32_t position);
  void followSong(const deck::Deck& deck);
  void recall(const deck::Deck& deck, const std::string& key);
  void showPlayState(const deck::Deck& deck, const Answers& answers);
  void updateBlinking();

  PlayerLink& link_;
  PlayerSearch& search_;
  library::SongFile& songs_;
  PlayerControls controls_;
  // The players whose answers have not all come yet: two at most, one per deck.
  std::vector<platform::WindowHandle> asked_;
};

}  // namespace player
