// A simulated player's playlist: song titles and lengths, built in or read from a playlist file.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

struct Song {
  std::string title;
  int lengthSeconds = 0;

  bool operator==(const Song&) const = default;
};

using Playlist = std::vector<Song>;

// A playlist text that does not hold a playlist; the message names the line.
class PlaylistError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The longest song a player takes, so that its position in ms fits 32 bits.
constexpr int MaxSongSeconds = 2'000'000;

// Lines "title<TAB>length in seconds"; empty lines are skipped and a line may end in CR.
// Throws PlaylistError for a line without a tab, an empty title, a length that is not a whole
// number from 1 to MaxSongSeconds, or a text without any song.
Playlist parsePlaylist(std::string_view text);

// The playlists players start with when no file is given: player 1, 3, ... get the first,
// player 2, 4, ... the second. Titles carry no "-", so a song key is the whole title.
const Playlist& builtInPlaylist(int playerNumber);

}  // namespace sim
