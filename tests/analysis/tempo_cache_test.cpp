// The tempo cache: a track is found again only as the same version of the same file, with its
// tempo or why it has none; a cache that cannot be read or written is passed over with one line,
// one in its place that is no regular file holds nothing up, a too large one is set aside, and
// writers in parallel lose nothing.
#include "analysis/tempo_cache.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "posix/temp_folder.h"

namespace {

using analysis::Analysis;
using analysis::TempoCache;
using analysis::TrackStamp;

Analysis tempo(double bpm) {
  return {bpm, "", {}};
}

std::string contents(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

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
  const TrackStamp track{"/music/odd\tname.mp3", 4000, 1'700'000'000'123'456'789};
  EXPECT_FALSE(cache.find(track));
  const Analysis changing{126.00123, "", {{0, 126.00123}, {61.5, 128}}};
  const Analysis none{std::nullopt, "no beat\tat all", {}};
  cache.store(track, tempo(123.49876543210123));
  cache.store({"/music/other.mp3", 10, 20}, changing);
  cache.store({"/music/silence.wav", 10, 20}, none);
  EXPECT_EQ(cache.find(track), tempo(123.49876543210123));
  EXPECT_EQ(cache.find({"/music/other.mp3", 10, 20}), changing);
  EXPECT_EQ(cache.find({"/music/silence.wav", 10, 20}),
            (Analysis{std::nullopt, "no beat at all", {}}));
  EXPECT_FALSE(cache.find({track.path, track.size + 1, track.modifiedNs}));
  EXPECT_FALSE(cache.find({track.path, track.size, track.modifiedNs + 1}));
  EXPECT_FALSE(cache.find({"/music/silence.wav", 11, 20}));
  // A new version replaces the old one's line.
  cache.store({track.path, 5000, 1}, tempo(99));
  EXPECT_FALSE(cache.find(track));
  EXPECT_EQ(cache.find({track.path, 5000, 1}), tempo(99));
  EXPECT_EQ(lines(contents(folder / "cache/corvane/tempos")), 3);
  EXPECT_EQ(errors.str(), "");
}

TEST(TempoCache, PassesOverACacheItCannotUseWithOneLine) {
  const posix_test::TempFolder folder;
  std::ofstream(folder / "plain") << "a file where a folder should be\n";
  std::ostringstream errors;
  const TempoCache cache(folder / "plain/tempos", errors);
  cache.store({"/music/a.mp3", 1, 2}, tempo(120));
  EXPECT_EQ(lines(errors.str()), 1);
  EXPECT_NE(errors.str().find("cannot be written"), std::string::npos) << errors.str();
  EXPECT_FALSE(cache.find({"/music/a.mp3", 1, 2}));
  EXPECT_EQ(lines(errors.str()), 2);
  EXPECT_NE(errors.str().find("cannot open " + folder / "plain/tempos"), std::string::npos)
      << errors.str();
  // Said once for every track after it, and by every copy.
  const TempoCache copy = cache;
  copy.store({"/music/b.mp3", 1, 2}, tempo(120));
  EXPECT_FALSE(copy.find({"/music/b.mp3", 1, 2}));
  EXPECT_EQ(lines(errors.str()), 2) << errors.str();
}

// In the cache's place: a FIFO without a writer (which would hold an open that waits), a link to
// an endless device (which would be read until memory runs out), a folder.
TEST(TempoCache, TakesNothingButARegularFileAndWaitsForNone) {
  const posix_test::TempFolder folder;
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", folder / "zero");
  std::filesystem::create_directory(folder / "folder");
  const std::vector<std::array<std::string, 3>> places = {
      {"fifo", folder / "fifo", "a FIFO (named pipe)"},
      {"zero", "/dev/zero", "a device"},  // named as the link's target
      {"folder", folder / "folder", "a folder"}};
  for (const auto& [name, shown, kind] : places) {
    std::ostringstream errors;
    const TempoCache cache(folder / name, errors);
    EXPECT_FALSE(cache.find({"/music/a.mp3", 1, 2})) << name;
    EXPECT_EQ(errors.str(), "corvane: cannot use " + shown + ": it is " + kind +
                                ", and only a regular file is read or written as the tempo cache\n")
        << name;
  }
  // A writer puts a file in the FIFO's place.
  std::ostringstream errors;
  const TempoCache cache(folder / "fifo", errors);
  cache.store({"/music/a.mp3", 1, 2}, tempo(120));
  EXPECT_EQ(cache.find({"/music/a.mp3", 1, 2}), tempo(120));
}

TEST(TempoCache, SetsATooLargeCacheAsideAndStartsAnew) {
  const posix_test::TempFolder folder;
  const std::string file = folder / "tempos";
  std::ofstream(file) << "128\t10\t20\t/music/a.mp3\n";
  std::filesystem::resize_file(file, analysis::MostCacheBytes + 1);
  std::ostringstream errors;
  const TempoCache cache(file, errors);
  EXPECT_FALSE(cache.find({"/music/a.mp3", 10, 20}));
  EXPECT_EQ(errors.str(), "corvane: the tempo cache " + file +
                              " is larger than 64 MiB: set aside as " + file +
                              ".too-large, started anew\n");
  EXPECT_EQ(std::filesystem::file_size(file + ".too-large"), analysis::MostCacheBytes + 1);
  cache.store({"/music/a.mp3", 10, 20}, tempo(128));
  EXPECT_EQ(cache.find({"/music/a.mp3", 10, 20}), tempo(128));
  EXPECT_EQ(lines(errors.str()), 1);
}

// As 24 tracks analysed at once store theirs: each writer's read, change and rename is whole.
TEST(TempoCache, WritersInParallelKeepEveryEntry) {
  const posix_test::TempFolder folder;
  std::ostringstream errors;
  const TempoCache cache(folder / "tempos", errors);
  constexpr int Writers = 24;
  {
    std::vector<std::jthread> writers;
    for (int i = 0; i < Writers; ++i) {
      writers.emplace_back([&cache, i] {
        cache.store({"/music/" + std::to_string(i) + ".mp3", 1, 2}, tempo(100 + i));
      });
    }
  }
  for (int i = 0; i < Writers; ++i)
    EXPECT_EQ(cache.find({"/music/" + std::to_string(i) + ".mp3", 1, 2}), tempo(100 + i)) << i;
  EXPECT_EQ(lines(contents(folder / "tempos")), Writers);
  EXPECT_EQ(errors.str(), "");
}

// Lines of the last round (bpm, size, time, path) are kept, but the tempo its fit gave is
// neither found nor listed (half the tempo of drum & bass, for one): the track is analysed
// again and its new line replaces the old one. Lines it cannot read are passed over.
TEST(TempoCache, AnalysesTheLastRoundsTracksAgainAndSkipsLinesItCannotRead) {
  const posix_test::TempFolder folder;
  std::ofstream(folder / "tempos") << "garbage\n120 x 3\tpath\n86 10 20\t/music/dnb.mp3\n"
                                   << "v2\t-\t1\t2\tnone\t\t/music/bad.mp3\n"
                                   << "v2\t-\t10\t20\t-\tno beat\t/music/b.mp3\n";
  std::ostringstream errors;
  const TempoCache cache(folder / "tempos", errors);
  std::vector<std::string> listed;
  cache.forEach([&](const TrackStamp& stamp, const Analysis&) {
    listed.push_back(stamp.path);
    return true;
  });
  EXPECT_EQ(listed, std::vector<std::string>{"/music/b.mp3"});
  EXPECT_FALSE(cache.find({"/music/dnb.mp3", 10, 20}));
  EXPECT_EQ(cache.find({"/music/b.mp3", 10, 20}), (Analysis{std::nullopt, "no beat", {}}));
  EXPECT_FALSE(cache.find({"/music/bad.mp3", 1, 2}));
  cache.store({"/music/other.mp3", 10, 20}, tempo(120));
  EXPECT_NE(contents(folder / "tempos").find("86 10 20\t/music/dnb.mp3\n"), std::string::npos);
  cache.store({"/music/dnb.mp3", 10, 20}, tempo(172));
  EXPECT_EQ(cache.find({"/music/dnb.mp3", 10, 20}), tempo(172));
  EXPECT_EQ(lines(contents(folder / "tempos")), 3);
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
