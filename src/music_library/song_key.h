// The song key of a track file: the key under which the console finds its song in the song
// file while an mpv player plays the file.
#pragma once

#include <string>

namespace music_library {

struct TrackTags;

// The key of the window title the MPRIS studio builds from the tags mpv shows (Windows-1252),
// as the console reads it: its first 39 characters, the song first in the player's list.
std::string SongKey(const TrackTags& tags);

}  // namespace music_library
