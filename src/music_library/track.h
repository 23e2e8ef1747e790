// A track of the library: its file as last scanned and what was read from it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "music_library/track_tags.h"

namespace music_library {

struct Track {
  std::string path;
  std::int64_t size = 0;
  std::int64_t mtimeNs = 0;
  TrackTags tags;
  // The tempo the console or the library's analysis found in this version of the file, in BPM
  // as found (not yet folded into the console's range); 0 for none.
  float tempo = 0;
};

}  // namespace music_library
