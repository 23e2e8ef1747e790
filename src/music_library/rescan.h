// A rescan: the index's tracks brought up to the files found in the music folders.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "music_library/folder_scan.h"
#include "music_library/track.h"

namespace music_library {

struct Rescanned {
  std::vector<Track> tracks;      // every track now, by path
  std::vector<Track> read;        // the new and the changed ones, their tags read again
  std::vector<std::string> gone;  // the paths indexed and no longer found
};

// A found file whose path, size and modification time the index holds keeps its tags; others
// are read; one that goes before it is read is gone. Stops early, leaving the index's rows as they
// were, when `stop` is set.
Rescanned Rescan(const std::vector<Track>& indexed, std::vector<FoundFile> found,
                 const std::atomic<bool>& stop);

}  // namespace music_library
