// The user's music folder from user-dirs.dirs, and a track file's URL for a player.
#include "music_library/music_folders.h"

#include <gtest/gtest.h>

#include "analysis/file_url.h"
#include "music_library/deck_loading.h"

namespace music_library {
namespace {

TEST(MusicFolders, TheMusicLineOfUserDirs) {
  const std::pair<const char*, const char*> cases[] = {
      {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", "/home/dj/Music"},
      {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_MUSIC_DIR=\"$HOME/Musik\"\n",
       "/home/dj/Musik"},
      {"XDG_MUSIC_DIR=\"/srv/music\"\n", "/srv/music"},
      {"XDG_MUSIC_DIR=\"$HOME/My Music\"", "/home/dj/My Music"},
      {"XDG_MUSIC_DIR=\"relative\"\n", ""},  // not absolute: passed over
      {"XDG_MUSIC_DIR=\"$HOME/unclosed\n", ""},
      {"#XDG_MUSIC_DIR=\"$HOME/Music\"\n", ""},
      {"", ""},
  };
  for (const auto& [text, folder] : cases) EXPECT_EQ(MusicDirOf(text, "/home/dj"), folder) << text;
}

TEST(DeckLoading, FileUrlsEscapeAllButTheUnreservedAndSlashes) {
  const std::pair<const char*, const char*> cases[] = {
      {"/m/a.mp3", "file:///m/a.mp3"},
      {"/m/My Set/01 - Intro.flac", "file:///m/My%20Set/01%20-%20Intro.flac"},
      {"/m/Björk/Jóga.ogg", "file:///m/Bj%C3%B6rk/J%C3%B3ga.ogg"},
      {"/m/100%#?&.wav", "file:///m/100%25%23%3F%26.wav"},
      {"/m/a_b~c.mp3", "file:///m/a_b~c.mp3"},
  };
  for (const auto& [path, url] : cases) {
    EXPECT_EQ(FileUrl(path), url) << path;
    // The console reads the player's xesam:url back as the same file.
    EXPECT_EQ(analysis::LocalPath(FileUrl(path)), path);
  }
}

}  // namespace
}  // namespace music_library
