// The song key of a track file's tags.
#include "music_library/song_key.h"

#include <algorithm>

#include "library/title_key.h"
#include "mpris/requests.h"
#include "music_library/track_tags.h"
#include "player/player_link.h"

namespace music_library {

std::string SongKey(const TrackTags& tags) {
  std::string title = mpris::windowTitle(1, mpris::songTitle(tags.artist, tags.title));
  // The console reads a player's title into a buffer of TitleBufferSize, its NUL included.
  title.resize(std::min<std::size_t>(title.size(), player::TitleBufferSize - 1));
  return library::TitleKey(title);
}

}  // namespace music_library
