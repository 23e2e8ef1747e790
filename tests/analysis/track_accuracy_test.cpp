// The tempo of every track of the sox-made test set: within 0.05 BPM of the tempo it was made
// at, never half or double, whatever the pattern and the format.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "analysis/tempo_fit.h"
#include "analysis/track_analysis.h"
#include "support/case_name.h"

namespace {

constexpr double Tolerance = 0.05;

struct Track {
  std::string name;  // also the test's name
  std::string file;
  double bpm;
};

std::vector<Track> testSet() {
  const struct {
    const char* bpmText;
    double bpm;
    const char* pattern;
  } made[] = {{"88", 88, "plain"},      {"100", 100, "bass"},  {"120", 120, "plain"},
              {"123.5", 123.5, "bass"}, {"128", 128, "intro"}, {"140", 140, "swing"},
              {"174", 174, "bass"}};
  std::vector<Track> tracks;
  for (const auto& track : made) {
    for (const char* format : {"wav", "flac", "mp3"}) {
      std::string name = std::string(track.bpmText) + "_" + track.pattern;
      const std::string file = name + "." + format;
      for (char& c : name)
        if (c == '.') c = '_';
      tracks.push_back({name + "_" + format, file, track.bpm});
    }
  }
  return tracks;
}

class TrackAccuracy : public ::testing::TestWithParam<Track> {};

TEST_P(TrackAccuracy, TempoWithinTheGoal) {
  const Track& track = GetParam();
  const std::string path = std::string(CORVANE_TEST_SET) + "/" + track.file;
  if (track.file.ends_with(".mp3") && !std::filesystem::exists(path))
    GTEST_SKIP() << "sox here has no MP3 encoder";
  const analysis::Analysis analysis = analysis::AnalyseTrack(path);
  ASSERT_TRUE(analysis.bpm) << analysis.failure;
  EXPECT_NEAR(analysis::FoldedTempo(*analysis.bpm, {}), track.bpm, Tolerance);
}

INSTANTIATE_TEST_SUITE_P(TestSet, TrackAccuracy, ::testing::ValuesIn(testSet()),
                         test_support::CaseName{});

}  // namespace
