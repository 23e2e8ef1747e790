// A rescan of the music folders against the index.
#include "music_library/rescan.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>

namespace music_library {

Rescanned Rescan(const std::vector<Track>& indexed, std::vector<FoundFile> found,
                 const std::atomic<bool>& stop) {
  std::unordered_map<std::string_view, const Track*> byPath;
  byPath.reserve(indexed.size());
  for (const Track& track : indexed) byPath.emplace(track.path, &track);
  std::sort(found.begin(), found.end(),
            [](const FoundFile& a, const FoundFile& b) { return a.path < b.path; });
  found.erase(std::unique(found.begin(), found.end(),
                          [](const FoundFile& a, const FoundFile& b) { return a.path == b.path; }),
              found.end());

  Rescanned rescanned;
  rescanned.tracks.reserve(found.size());
  for (const FoundFile& file : found) {
    if (stop) return {indexed, {}, {}};
    const auto it = byPath.find(file.path);
    if (it != byPath.end() && it->second->size == file.size &&
        it->second->mtimeNs == file.mtimeNs) {
      rescanned.tracks.push_back(*it->second);
      byPath.erase(it);
      continue;
    }
    Track track{file.path, file.size, file.mtimeNs, ReadTags(file.path)};
    // A file that went while it was read is gone, as if the walk had not found it.
    if (std::error_code error; !std::filesystem::exists(file.path, error)) continue;
    rescanned.read.push_back(track);
    rescanned.tracks.push_back(std::move(track));
    if (it != byPath.end()) byPath.erase(it);
  }
  for (const auto& [path, track] : byPath) rescanned.gone.emplace_back(path);
  return rescanned;
}

}  // namespace music_library
