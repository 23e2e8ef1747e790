// The folders the library reads: those the DJ names, else the user's music folder.
#pragma once

#include <string>
#include <vector>

namespace music_library {

// The user's music folder: XDG_MUSIC_DIR from $XDG_CONFIG_HOME/user-dirs.dirs (or
// ~/.config/user-dirs.dirs), $HOME in it expanded, else ~/Music; empty without a home.
std::string DefaultMusicFolder();

// The value of an XDG_MUSIC_DIR line of a user-dirs.dirs text, $HOME expanded to `home`; empty
// when the text has none.
std::string MusicDirOf(const std::string& userDirs, const std::string& home);

// The folder where the library keeps its index: $XDG_DATA_HOME/corvane, or
// ~/.local/share/corvane; empty without either.
std::string DataFolder();

}  // namespace music_library
