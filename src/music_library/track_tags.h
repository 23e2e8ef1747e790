// A track file's tags as the library shows them and as a player names the song.
#pragma once

#include <string>

namespace music_library {

struct TrackTags {
  std::string artist;  // UTF-8; empty without an artist tag
  std::string title;   // UTF-8: the title tag, or without one the file's name
  std::string album;   // UTF-8; empty without an album tag
  int lengthMs = 0;    // 0 when the file gives no length
};

// The tags through TagLib, a tag of several values joined as mpv joins them (Xiph comments
// with ";", an ID3v2 frame's first value; an ID3v1 tag's bytes as UTF-8, those that are none
// as U+FFFD), so that the song key follows what an mpv player shows for the file. A file TagLib
// cannot read has no tags and its name as its title.
TrackTags ReadTags(const std::string& path);

}  // namespace music_library
