// The song a player names for a track file.
#include "analysis/track_tags.h"

#include <sndfile.h>

#include <filesystem>

namespace analysis {

TrackSong SongOf(const std::string& path) {
  TrackSong song;
  SF_INFO info{};
  if (SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info)) {
    if (const char* artist = sf_get_string(file, SF_STR_ARTIST)) song.artist = artist;
    if (const char* title = sf_get_string(file, SF_STR_TITLE)) song.title = title;
    sf_close(file);
  }
  if (song.title.empty()) song.title = std::filesystem::path(path).filename().string();
  return song;
}

}  // namespace analysis
