// The track files under the music folders, found by walking them.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace music_library {

// A track file as found: what tells a changed file from the one the index holds.
struct FoundFile {
  std::string path;
  std::int64_t size = 0;
  std::int64_t mtimeNs = 0;  // modification time, ns since the epoch
};

// Whether the name ends in an extension of a format the analysis decodes: .wav, .flac, .ogg,
// .oga or .mp3, in any case.
bool IsTrackName(const std::string& name);

// Every track file under the folders, by its absolute path ("." and ".." taken out),
// recursively, symbolic links followed, each folder walked once (a link back up, a loop, ends
// there). A folder that cannot be read is passed over with one line to `say`; a file that goes
// while it is looked at is passed over. Stops early, with what it found, when `stop` is set.
// The folder as the walk names its tracks: absolute, "." and ".." taken out, ending in '/'.
std::string FolderPrefix(const std::string& folder);

std::vector<FoundFile> ScanFolders(const std::vector<std::string>& folders,
                                   const std::function<void(const std::string&)>& say,
                                   const std::atomic<bool>& stop);

}  // namespace music_library
