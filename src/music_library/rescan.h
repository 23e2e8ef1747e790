// A rescan: the index's tracks brought up to the files found in the music folders.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "music_library/folder_scan.h"
#include "music_library/track.h"

namespace music_library {

struct Rescanned {
  std::vector<Track> tracks;      // the tracks of the folders scanned, by path
  std::vector<Track> read;        // the new and the changed ones, their tags read again
  std::vector<std::string> gone;  // the paths indexed whose files are gone
};

// The index may hold the tracks of folders other than `folders` (another console's, or another
// night's): they stay as they are and are not among the tracks. A found file whose path, size
// and modification time the index holds keeps its tags and tempo; others are read; one that
// goes before it is read is not a track. A track indexed under one of `folders` that the walk
// did not find is gone only when its file is: one in a folder the walk could not read, or under
// a music folder not there now (a drive not mounted), stays in the index. Stops early, leaving
// the index's rows as they were and no tracks, when `stop` is set.
// Leaves of the tracks only those under the folders of `folders` there now.
void KeepTracksOfFolders(std::vector<Track>& tracks, const std::vector<std::string>& folders);

Rescanned Rescan(const std::vector<Track>& indexed, const std::vector<std::string>& folders,
                 std::vector<FoundFile> found, const std::atomic<bool>& stop);

}  // namespace music_library
