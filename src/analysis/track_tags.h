// The song a player names for a local track file: what mpv, through its MPRIS script, gives as
// xesam:artist and xesam:title.
#pragma once

#include <string>

namespace analysis {

struct TrackSong {
  std::string artist;  // UTF-8; empty without an artist tag
  std::string title;   // UTF-8: the title tag, or without one the file's name
};

// The tags as libsndfile reads them; a file it cannot open has none.
TrackSong SongOf(const std::string& path);

}  // namespace analysis
