// The song key of a track file's tags.
#include "music_library/song_key.h"

#include "library/title_key.h"
#include "mpris/requests.h"
#include "music_library/track_tags.h"

namespace music_library {

std::string SongKey(const TrackTags& tags) {
  return library::TitleKey(mpris::windowTitle(1, mpris::songTitle(tags.artist, tags.title)));
}

}  // namespace music_library
