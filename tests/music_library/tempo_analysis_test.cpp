// The library's background analysis: a child at a time at the lowest priority, each given a
// share of the tracks, its lines read as they come; the tempos it prints taken, its sections'
// lines passed over, and the analyses it runs ended with it.
#include "music_library/tempo_analysis.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "music_library/library_files.h"

namespace music_library {
namespace {

using music_library_test::TempFolder;
using music_library_test::WriteText;
using ::testing::Optional;

TEST(TempoAnalysis, ChildrenAtTheLowestPriorityAnalyseEveryShare) {
  const TempFolder folder;
  // A stand-in for corvane-songs: for each track the BPM 100 + its niceness, none for "x*", and
  // for the first two sections' lines.
  const std::string program = folder / "analyse";
  WriteText(program,
            "#!/bin/sh\nshift\nfor track in \"$@\"; do\n"
            "  case \"$(basename \"$track\")\" in x*) echo \"$track  no tempo: silence\";;\n"
            "  *) echo \"$track  BPM $((100 + $(nice))).000\";; esac\n"
            "  case \"$(basename \"$track\")\" in \"0 \"*) echo \"$track  section 1 from 0.500 s"
            "  BPM 126.000\"; echo \"$track  section 2 from 61.000 s  BPM 128.000\";; esac\n"
            "done\n");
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
  // The children run at the lowest priority: on a busy machine they wait for every other
  // process, so the bound is only there to end a run that hangs.
  for (int wait = 0; analysis.running() && wait < 18000; ++wait) {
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
  EXPECT_EQ(TempoOfLine("/m/c.mp3  section 2 from 61.000 s  BPM 128.000", path), std::nullopt);
  EXPECT_TRUE(IsSectionLine("/m/c.mp3  section 12 from 0.500 s  BPM 126.000"));
  EXPECT_FALSE(IsSectionLine("/m/c.mp3  BPM 126.000"));
  EXPECT_FALSE(IsSectionLine("/m/  section 1 from 0.500 s  BPM 1/c.mp3  BPM 126.000"));
}

// Gone, or ended and waiting for its parent to take its status.
bool ended(const std::string& pid) {
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string text;
  std::getline(stat, text);
  return text.empty() || text.substr(text.rfind(')') + 2, 1) == "Z";
}

TEST(TempoAnalysis, AnEndedAnalysisEndsTheAnalysesItsChildRuns) {
  const TempFolder folder;
  // A stand-in for corvane-songs that runs an analysis of its own and waits for it.
  const std::string program = folder / "analyse";
  const std::string started = folder / "started";
  WriteText(program, "#!/bin/sh\nsleep 300 &\necho $! >" + started + ".new\nmv " + started +
                         ".new " + started + "\nwait\n");
  ::chmod(program.c_str(), 0700);
  std::string analysisPid;
  {
    BackgroundAnalysis analysis(program);
    analysis.Analyse(1, [given = false](std::size_t) mutable {
      std::vector<std::string> share;
      if (!given) share.push_back("/m/a.mp3");
      given = true;
      return share;
    });
    for (int wait = 0; analysisPid.empty() && wait < 18000; ++wait) {
      std::ifstream(started) >> analysisPid;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(analysisPid.empty());
    EXPECT_FALSE(ended(analysisPid));
  }
  bool gone = false;
  for (int wait = 0; !gone && wait < 18000; ++wait) {
    gone = ended(analysisPid);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(gone);
}

TEST(TempoAnalysis, NoProgramAnalysesNothing) {
  BackgroundAnalysis analysis("");
  analysis.Analyse(3, [](std::size_t) { return std::vector<std::string>{"/m/a.mp3"}; });
  EXPECT_FALSE(analysis.running());
  EXPECT_EQ(analysis.total(), 0U);
}

}  // namespace
}  // namespace music_library
