// corvane-songs analyse as a program on the sox-made test set: a line per track with its tempo
// or why it has none, the cache keyed by absolute paths, never held up by what is in its place
// and whole after runs in parallel, and with --store the tempo under the key the console gives the
// song an mpv player names, a stored song kept as it was.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "posix/temp_folder.h"
#include "songs/song_arguments.h"
#include "songs_tool_run.h"

namespace {

std::string contents(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The tempo a line "<track>  BPM <tempo>" gives the track; 0 for another line.
double tempoOn(const std::string& line, const std::string& track) {
  const std::string start = track + "  BPM ";
  return line.starts_with(start) ? std::stod(line.substr(start.size())) : 0;
}

std::string testSet(const std::string& name) {
  return std::string(CORVANE_TEST_SET) + "/" + name;
}

// The tool on a song file in the folder, its tempo cache there too.
class SongsAnalyse : public ::testing::Test {
 protected:
  SongsAnalyse() { ::setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1); }
  ~SongsAnalyse() override { ::unsetenv("XDG_CACHE_HOME"); }

  songs_test::Ran run(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--file", songFile()});
    return songs_test::run(arguments);
  }
  std::string songFile() const { return folder / "Songs.CVN"; }

  posix_test::TempFolder folder;
};

TEST_F(SongsAnalyse, PrintsEachTracksTempoOrWhyItHasNone) {
  const songs_test::Ran ran = run({"analyse", testSet("120_plain.wav"), testSet("silence.wav"),
                                   folder / "gone.mp3", testSet("174_bass.flac")});
  EXPECT_EQ(ran.exitCode, 1);
  std::istringstream lines(ran.out);
  std::string line;
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_NEAR(tempoOn(line, testSet("120_plain.wav")), 120, 0.05) << line;
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_EQ(line, testSet("silence.wav") + "  no tempo: no beat");
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_EQ(line, folder / "gone.mp3" + "  no tempo: cannot be read: No such file or directory");
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_NEAR(tempoOn(line, testSet("174_bass.flac")), 174, 0.05) << line;
  EXPECT_FALSE(std::getline(lines, line));
  EXPECT_EQ(ran.err, "");
  // The tempos found are kept for the console; no song file is made without --store.
  EXPECT_NE(contents(folder / "cache/corvane/tempos"), "");
  EXPECT_FALSE(std::filesystem::exists(songFile()));
  EXPECT_EQ(run({"analyse", testSet("120_plain.wav")}).exitCode, 0);
}

TEST_F(SongsAnalyse, StoresUnderTheKeyOfTheSongAPlayerNames) {
  ASSERT_EQ(run({"add", " 100_bass.flac ", "99", "5000"}).exitCode, 0);
  const songs_test::Ran ran =
      run({"analyse", "--store", testSet("123.5_bass.mp3"), testSet("tagged.flac"),
           testSet("100_bass.flac"), testSet("sine.flac")});
  EXPECT_EQ(ran.exitCode, 1);
  EXPECT_NE(ran.out.find("  stored: \" 123.5_bass.mp3 \"  BPM 123.50"), std::string::npos)
      << ran.out;
  // The artist before the title, and a '-' of either as an en dash, as the deck shows them.
  EXPECT_NE(ran.out.find("  stored: \" The Band \xE2\x80\x93 Night Drive \xE2\x80\x93 Club Mix \""),
            std::string::npos)
      << ran.out;
  EXPECT_NE(ran.out.find("  kept: \" 100_bass.flac \"  BPM 99.000  cue 5000 ms"), std::string::npos)
      << ran.out;
  const songs_test::Ran listed = run({"list"});
  EXPECT_NE(listed.out.find("\" 100_bass.flac \"  BPM 99.000  cue 5000 ms"), std::string::npos);
  EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 3) << listed.out;
}

int lines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// "./a.wav", "music/../a.wav" and the absolute path the console has from its player are one track.
TEST_F(SongsAnalyse, KeysTheCacheByTheAbsolutePath) {
  std::filesystem::create_directory(folder / "music");
  std::filesystem::copy_file(testSet("silence.wav"), folder / "music/silence.wav");
  const std::string relative =
      std::filesystem::relative(folder / "music/silence.wav", std::filesystem::current_path());
  for (const std::string& track :
       {relative, folder / "music/../music/./silence.wav", folder / "music/silence.wav"}) {
    EXPECT_EQ(run({"analyse", track}).out, track + "  no tempo: no beat\n");
  }
  const std::string cached = contents(folder / "cache/corvane/tempos");
  EXPECT_EQ(lines(cached), 1) << cached;
  EXPECT_TRUE(cached.ends_with("\t" + folder / "music/silence.wav\n")) << cached;
}

// A FIFO in the cache's place would hold the open until a writer came.
TEST_F(SongsAnalyse, PassesOverACacheThatIsNoFileWithOneLine) {
  std::filesystem::create_directories(folder / "cache/corvane");
  ASSERT_EQ(::mkfifo((folder / "cache/corvane/tempos").c_str(), 0600), 0);
  const songs_test::Ran ran = run({"analyse", testSet("silence.wav"), testSet("sine.flac")});
  EXPECT_EQ(ran.exitCode, 1);
  EXPECT_EQ(lines(ran.out), 2) << ran.out;
  EXPECT_EQ(ran.err, "corvane: cannot use " + folder / "cache/corvane/tempos" +
                         ": it is a FIFO (named pipe), and only a regular file is read or written "
                         "as the tempo cache\n");
}

// Each run's read, change and rename of the cache is whole, so no run loses another's entry.
TEST_F(SongsAnalyse, RunsInParallelKeepEveryEntry) {
  constexpr int Runs = 24;
  std::vector<pid_t> runs;
  for (int i = 0; i < Runs; ++i) {
    const std::string track = folder / ("silence " + std::to_string(i) + ".wav");
    std::filesystem::create_symlink(testSet("silence.wav"), track);
    runs.push_back(songs_test::start({"analyse", track}, -1, -1, false));
  }
  for (const pid_t pid : runs) EXPECT_EQ(songs_test::exitCodeOf(pid), 1);
  EXPECT_EQ(lines(contents(folder / "cache/corvane/tempos")), Runs);
}

std::string madeTrack(const std::string& name) {
  return std::string(CORVANE_MADE_TRACKS) + "/" + name;
}

// A track that changes tempo: its tempo, then a line for each section, in the line format
// scripts read; --tempo-range folds what the beat leaves open, and its sections with it.
TEST_F(SongsAnalyse, PrintsTheSectionsOfATempoChangeInTheRangeAsked) {
  const std::string change = madeTrack("change_126_128.flac");
  const songs_test::Ran ran = run({"analyse", "--tempo-range", "50-120", change});
  EXPECT_EQ(ran.exitCode, 0) << ran.err;
  std::istringstream lines(ran.out);
  std::string line;
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_NEAR(tempoOn(line, change), 63, 0.05) << line;
  double sectionBpm = 0;
  double startS = 0;
  for (const int section : {1, 2}) {
    ASSERT_TRUE(std::getline(lines, line));
    const std::string start = change + "  section " + std::to_string(section) + " from ";
    ASSERT_TRUE(line.starts_with(start)) << line;
    ASSERT_EQ(std::sscanf(line.c_str() + start.size(), "%lf s  BPM %lf", &startS, &sectionBpm), 2)
        << line;
    EXPECT_NEAR(sectionBpm, section == 1 ? 63 : 64, 0.05) << line;
    EXPECT_NEAR(startS, section == 1 ? 0 : 61, 2) << line;
  }
  EXPECT_FALSE(std::getline(lines, line));
  // Told as found in the cache too.
  EXPECT_EQ(run({"analyse", "--tempo-range", "50-120", change}).out, ran.out);
}

TEST(SongsAnalyseArguments, TakeTracksAndStore) {
  const songs::Command plain = songs::parseArguments({"analyse", "a.wav", "--store"});
  EXPECT_EQ(plain.action, songs::Action::Analyse);
  EXPECT_EQ(plain.tracks, (std::vector<std::string>{"a.wav", "--store"}));
  EXPECT_FALSE(plain.store);
  const songs::Command stored =
      songs::parseArguments({"--file", "x.CVN", "analyse", "--store", "a.wav", "b c.mp3"});
  EXPECT_TRUE(stored.store);
  EXPECT_EQ(stored.file, "x.CVN");
  EXPECT_EQ(stored.tracks, (std::vector<std::string>{"a.wav", "b c.mp3"}));
  EXPECT_EQ(stored.tempoRange.lowest, 70);
  EXPECT_EQ(stored.tempoRange.highest, 180);
  const songs::Command ranged =
      songs::parseArguments({"analyse", "--tempo-range", "60-150.5", "--store", "a.wav"});
  EXPECT_TRUE(ranged.store);
  EXPECT_EQ(ranged.tempoRange.lowest, 60);
  EXPECT_EQ(ranged.tempoRange.highest, 150.5);
  EXPECT_EQ(ranged.tracks, (std::vector<std::string>{"a.wav"}));
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"analyse"}, std::vector<std::string>{"analyse", "--store"},
        std::vector<std::string>{"analyse", "--tempo-range", "100-150", "a.wav"},
        std::vector<std::string>{"analyse", "--tempo-range", "a.wav"}})
    EXPECT_THROW(songs::parseArguments(bad), songs::UsageError);
}

}  // namespace
