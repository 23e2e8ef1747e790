// The library's background analysis: children at the lowest priority, each given a share of
// the tracks, their lines read as they come; the tempos they print taken.
#include "music_library/tempo_analysis.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "music_library/library_files.h"

namespace music_library {
namespace {

using music_library_test::TempFolder;
using music_library_test::WriteText;
using ::testing::Optional;

TEST(TempoAnalysis, ChildrenAtTheLowestPriorityAnalyseEveryShare) {
  const TempFolder folder;
  // A stand-in for corvane-songs: for each track the BPM 100 + its niceness, none for "x*".
  const std::string program = folder / "analyse";
  WriteText(program,
            "#!/bin/sh\nshift\nfor track in \"$@\"; do\n"
            "  case \"$(basename \"$track\")\" in x*) echo \"$track  no tempo: silence\";;\n"
            "  *) echo \"$track  BPM $((100 + $(nice))).000\";; esac\ndone\n");
  ::chmod(program.c_str(), 0700);
  std::vector<std::string> tracks;
  for (int n = 0; n < 450; ++n) tracks.push_back("/m/" + std::to_string(n) + " a.mp3");
  tracks.push_back("/m/x.mp3");

  BackgroundAnalysis analysis(program);
  analysis.Analyse(tracks.size(), [&, from = std::size_t{0}](std::size_t count) mutable {
    std::vector<std::string> share;
    for (; from < tracks.size() && share.size() < count; ++from) share.push_back(tracks[from]);
    return share;
  });
  EXPECT_EQ(analysis.total(), tracks.size());
  std::unordered_map<std::string, float> found;
  for (int wait = 0; analysis.running() && wait < 1000; ++wait) {
    found.merge(analysis.Poll());
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(analysis.running());
  EXPECT_EQ(analysis.done(), tracks.size());
  EXPECT_EQ(found.size(), 450U);
  EXPECT_EQ(found["/m/0 a.mp3"], 119);
  EXPECT_EQ(found["/m/449 a.mp3"], 119);
  EXPECT_EQ(found.count("/m/x.mp3"), 0U);
}

TEST(TempoAnalysis, TheLinesOfAChild) {
  std::string path;
  EXPECT_THAT(TempoOfLine("/m/a b.mp3  BPM 123.500", path), Optional(123.5F));
  EXPECT_EQ(path, "/m/a b.mp3");
  EXPECT_THAT(TempoOfLine("/m/  BPM /c.mp3  BPM 90.000", path), Optional(90.0F));
  EXPECT_EQ(path, "/m/  BPM /c.mp3");
  EXPECT_EQ(TempoOfLine("/m/c.mp3  no tempo: silence", path), std::nullopt);
  EXPECT_EQ(TempoOfLine("/m/  BPM /c.mp3  no tempo: silence", path), std::nullopt);
}

TEST(TempoAnalysis, NoProgramAnalysesNothing) {
  BackgroundAnalysis analysis("");
  analysis.Analyse(3, [](std::size_t) { return std::vector<std::string>{"/m/a.mp3"}; });
  EXPECT_FALSE(analysis.running());
  EXPECT_EQ(analysis.total(), 0U);
}

}  // namespace
}  // namespace music_library
