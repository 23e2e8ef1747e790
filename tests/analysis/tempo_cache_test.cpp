// The tempo cache: a track is found again only as the same version of the same file, and a
// cache that cannot be read or written is passed over with one line.
#include "analysis/tempo_cache.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "posix/temp_folder.h"

namespace {

using analysis::TempoCache;
using analysis::TrackStamp;

// Tempos are stored and looked up through real files in temporary folders, and both the answers
// and the error stream are checked. A hit needs the same path, size and modification time. The
// file's lines are counted to show that a newer version replaces the older entry, and the errors'
// lines to show that each failed use is told once. The last test changes the process's environment
// to check where the cache file goes, and puts it back at its end.
int lines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(TempoCache, FindsWhatWasStoredForThatVersionOnly) {
  const posix_test::TempFolder folder;
  std::ostringstream errors;
  const TempoCache cache(folder / "cache/corvane/tempos", errors);
  // The tab in the name checks that a path may contain the character that sets it off in the file.
  // The time in nanoseconds is above 2^53, so passing it through a double would lose its last
  // digits.
  const TrackStamp track{"/music/odd\tname.mp3", 4000, 1'700'000'000'123'456'789};
  // No cache file exists yet: that is a plain miss, and the empty error stream at the end shows it
  // is not reported.
  EXPECT_FALSE(cache.find(track));
  cache.store(track, 123.49876543210123);
  cache.store({"/music/other.mp3", 10, 20}, 140);
  // Compared exactly, so the file must keep enough digits (17 significant ones) to give the same
  // double back.
  EXPECT_EQ(cache.find(track), 123.49876543210123);
  EXPECT_EQ(cache.find({"/music/other.mp3", 10, 20}), 140);
  EXPECT_FALSE(cache.find({track.path, track.size + 1, track.modifiedNs}));
  EXPECT_FALSE(cache.find({track.path, track.size, track.modifiedNs + 1}));
  // A new version replaces the old one's line.
  cache.store({track.path, 5000, 1}, 99);
  EXPECT_FALSE(cache.find(track));
  EXPECT_EQ(cache.find({track.path, 5000, 1}), 99);
  std::ifstream file(folder / "cache/corvane/tempos");
  std::stringstream text;
  text << file.rdbuf();
  // One line for other.mp3 and one for the new version; three would mean the old entry stayed.
  EXPECT_EQ(lines(text.str()), 2);
  EXPECT_EQ(errors.str(), "");
}

TEST(TempoCache, PassesOverACacheItCannotUseWithOneLine) {
  const posix_test::TempFolder folder;
  std::ofstream(folder / "plain") << "a file where a folder should be\n";
  std::ostringstream errors;
  // A path below a plain file can be neither created nor opened, and unlike a permission this
  // stops root too.
  const TempoCache cache(folder / "plain/tempos", errors);
  cache.store({"/music/a.mp3", 1, 2}, 120);
  EXPECT_EQ(lines(errors.str()), 1);
  EXPECT_NE(errors.str().find("cannot be written"), std::string::npos) << errors.str();
  EXPECT_FALSE(cache.find({"/music/a.mp3", 1, 2}));
  EXPECT_EQ(lines(errors.str()), 2);
  EXPECT_NE(errors.str().find("cannot be read"), std::string::npos) << errors.str();
}

TEST(TempoCache, SkipsLinesItCannotRead) {
  const posix_test::TempFolder folder;
  // A line holds tempo, size, time, a tab and the path. The first has no fields and the second has
  // x for a size; the third must still be found after them.
  std::ofstream(folder / "tempos") << "garbage\n120 x 3\tpath\n128 10 20\t/music/a.mp3\n";
  std::ostringstream errors;
  EXPECT_EQ(TempoCache(folder / "tempos", errors).find({"/music/a.mp3", 10, 20}), 128);
  EXPECT_EQ(errors.str(), "");
}

TEST(TempoCache, LivesInTheUsersCacheFolder) {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  // Copied, because the setenv calls below may invalidate the pointers getenv gave.
  const std::string savedCache = cache != nullptr ? cache : "";
  const std::string savedHome = home != nullptr ? home : "";
  ::setenv("XDG_CACHE_HOME", "/var/cache/dj", 1);
  ::setenv("HOME", "/home/dj", 1);
  EXPECT_EQ(TempoCache::DefaultFile(), "/var/cache/dj/corvane/tempos");
  ::unsetenv("XDG_CACHE_HOME");
  EXPECT_EQ(TempoCache::DefaultFile(), "/home/dj/.cache/corvane/tempos");
  ::setenv("XDG_CACHE_HOME", "relative", 1);
  // A relative XDG_CACHE_HOME is ignored and the folder under HOME is used, as if it were unset.
  EXPECT_EQ(TempoCache::DefaultFile(), "/home/dj/.cache/corvane/tempos");
  ::unsetenv("HOME");
  EXPECT_EQ(TempoCache::DefaultFile(), "");
  // The pointer tells an unset variable from an empty one, which the saved string cannot.
  if (cache != nullptr)
    ::setenv("XDG_CACHE_HOME", savedCache.c_str(), 1);
  else
    ::unsetenv("XDG_CACHE_HOME");
  if (home != nullptr) ::setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
