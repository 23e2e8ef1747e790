// corvane-songs analyse as a program on the sox-made test set: a line per track with its tempo
// or why it has none, and with --store the tempo under the key the console gives the song an
// mpv player names, a stored song kept as it was.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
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
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"analyse"}, std::vector<std::string>{"analyse", "--store"}})
    EXPECT_THROW(songs::parseArguments(bad), songs::UsageError);
}

}  // namespace
