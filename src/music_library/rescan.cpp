// A rescan of the music folders against the index.
#include "music_library/rescan.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <unordered_map>

namespace music_library {
namespace {

// The prefixes of the folders the walk could start from.
std::vector<std::string> scannedPrefixes(const std::vector<std::string>& folders) {
  std::vector<std::string> prefixes;
  for (const std::string& folder : folders) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
      prefixes.push_back(FolderPrefix(folder));
  }
  return prefixes;
}

bool isUnder(const std::string& path, const std::vector<std::string>& prefixes) {
  return std::ranges::any_of(
      prefixes, [&path](const std::string& prefix) { return path.starts_with(prefix); });
}

// Whether nothing is at the path any more, as against a file the walk could not reach.
bool isGone(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

}  // namespace

void KeepTracksOfFolders(std::vector<Track>& tracks, const std::vector<std::string>& folders) {
  const std::vector<std::string> scanned = scannedPrefixes(folders);
  std::erase_if(tracks, [&scanned](const Track& track) { return !isUnder(track.path, scanned); });
}

Rescanned Rescan(const std::vector<Track>& indexed, const std::vector<std::string>& folders,
                 std::vector<FoundFile> found, const std::atomic<bool>& stop) {
  const std::vector<std::string> scanned = scannedPrefixes(folders);
  std::unordered_map<std::string_view, const Track*> byPath;
  for (const Track& track : indexed)
    if (isUnder(track.path, scanned)) byPath.emplace(track.path, &track);
  std::sort(found.begin(), found.end(),
            [](const FoundFile& a, const FoundFile& b) { return a.path < b.path; });
  found.erase(std::unique(found.begin(), found.end(),
                          [](const FoundFile& a, const FoundFile& b) { return a.path == b.path; }),
              found.end());

  Rescanned rescanned;
  rescanned.tracks.reserve(found.size());
  for (const FoundFile& file : found) {
    if (stop) return {};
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
  for (const auto& [path, track] : byPath)
    if (isGone(track->path)) rescanned.gone.emplace_back(path);
  return rescanned;
}

}  // namespace music_library
