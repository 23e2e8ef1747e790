// The walk through the music folders.
#include "music_library/folder_scan.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string_view>
#include <utility>

namespace music_library {
namespace {

using FolderId = std::pair<dev_t, ino_t>;

// The state of one scan, shared by two methods that call each other: folder() reads a directory
// and passes each name to entry(), which goes back to folder() for a subdirectory. `walked` spans
// all the music folders, so one nested in another is walked once.
struct Walk {
  const std::function<void(const std::string&)>& say;
  const std::atomic<bool>& stop;
  std::set<FolderId> walked;
  std::vector<FoundFile> found;

  void folder(const std::string& path, const struct stat& info);
  void entry(const std::string& path);
};

void Walk::entry(const std::string& path) {
  struct stat info {};
  // stat() follows a link, so a linked folder comes with its target's device and inode, which
  // folder() compares.
  if (::stat(path.c_str(), &info) != 0) return;  // gone, or a link to nothing
  if (S_ISDIR(info.st_mode)) {
    folder(path, info);
  } else if (S_ISREG(info.st_mode) && IsTrackName(path)) {
    found.push_back(
        {path, static_cast<std::int64_t>(info.st_size),
         static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec});
  }
}

void Walk::folder(const std::string& path, const struct stat& info) {
  // Marked before its entries are read, so a link back to a folder still being read ends here.
  if (!walked.insert({info.st_dev, info.st_ino}).second) return;
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.c_str()), ::closedir);
  if (!dir) {
    // A folder that went since its stat() is passed over in silence.
    if (errno != ENOENT) say("cannot read the music folder " + path + ": " + std::strerror(errno));
    return;
  }
  while (const dirent* item = ::readdir(dir.get())) {
    if (stop) return;
    const std::string_view name = item->d_name;
    if (name == "." || name == "..") continue;
    entry(path + (path.ends_with('/') ? "" : "/") + std::string(name));
  }
}

}  // namespace

bool IsTrackName(const std::string& name) {
  // entry() passes a whole path, so the last dot may be in a folder's name: "/a.b/song" gives
  // "b/song", which matches no known extension.
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  std::string extension = name.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  constexpr std::array<std::string_view, 5> Known = {"wav", "flac", "ogg", "oga", "mp3"};
  return std::find(Known.begin(), Known.end(), extension) != Known.end();
}

std::string FolderPrefix(const std::string& folder) {
  std::string prefix = std::filesystem::absolute(folder).lexically_normal().string();
  // With the slash, "/music/" is no prefix of "/music2/a.mp3".
  if (!prefix.ends_with('/')) prefix.push_back('/');
  return prefix;
}

std::vector<FoundFile> ScanFolders(const std::vector<std::string>& folders,
                                   const std::function<void(const std::string&)>& say,
                                   const std::atomic<bool>& stop) {
  Walk walk{say, stop, {}, {}};
  for (const std::string& folder : folders) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
      say("the music folder " + folder + " is not there");
      continue;
    }
    // Absolute, so that a track has the path the tempo cache keeps it under.
    walk.folder(FolderPrefix(folder), info);
  }
  // A member is not moved by a plain return, which would copy the whole list.
  return std::move(walk.found);
}

}  // namespace music_library
