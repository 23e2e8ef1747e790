// The user's folders, as the desktop's user-dirs.dirs and the XDG variables name them.
#include "music_library/music_folders.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace music_library {
namespace {

// Finds the user's music and data folders from the environment and the desktop's settings. A
// variable counts only when it holds an absolute path; unset, empty or relative, it reads as
// empty, and the callers then fall back to a folder under the home. Without a home either, they
// return an empty string.
std::string absoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] == '/' ? value : "";
}

}  // namespace

std::string MusicDirOf(const std::string& userDirs, const std::string& home) {
  std::istringstream lines(userDirs);
  std::string line;
  constexpr std::string_view Prefix = "XDG_MUSIC_DIR=\"";
  while (std::getline(lines, line)) {
    if (line.compare(0, Prefix.size(), Prefix) != 0) continue;
    const std::size_t end = line.find('"', Prefix.size());
    if (end == std::string::npos) continue;
    std::string value = line.substr(Prefix.size(), end - Prefix.size());
    // With `home` as /home/dj, "$HOME/Musik" becomes "/home/dj/Musik"; 5 is the length of "$HOME".
    if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
    // A relative or empty value is passed over, and the later lines are still tried.
    if (!value.empty() && value[0] == '/') return value;
  }
  return {};
}

std::string DefaultMusicFolder() {
  const std::string home = absoluteVariable("HOME");
  std::string config = absoluteVariable("XDG_CONFIG_HOME");
  if (config.empty() && !home.empty()) config = home + "/.config";
  if (!config.empty()) {
    std::ifstream file(config + "/user-dirs.dirs");
    std::stringstream text;
    // A missing file leaves the text empty, which leads to the fallback below.
    text << file.rdbuf();
    if (std::string music = MusicDirOf(text.str(), home); !music.empty()) return music;
  }
  return home.empty() ? "" : home + "/Music";
}

std::string DataFolder() {
  if (std::string data = absoluteVariable("XDG_DATA_HOME"); !data.empty()) return data + "/corvane";
  const std::string home = absoluteVariable("HOME");
  return home.empty() ? "" : home + "/.local/share/corvane";
}

}  // namespace music_library
