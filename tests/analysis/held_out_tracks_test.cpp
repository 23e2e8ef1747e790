// The beat counted on the held-out set (held_out_tracks.h), made apart from the set the level was
// tuned on: each track within 0.05 BPM of the tempo it was made at, which lies in the range DJs
// count its kind in.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "analysis/held_out_tracks.h"
#include "analysis/tempo_fit.h"
#include "analysis/track_analysis.h"

namespace {

using held_out::Track;

constexpr double Tolerance = 0.05;

std::string nameOf(const ::testing::TestParamInfo<Track>& info) {
  std::string name(info.param.file);
  std::replace(name.begin(), name.end(), '.', '_');
  return name;
}

class HeldOutTrack : public ::testing::TestWithParam<Track> {};

TEST_P(HeldOutTrack, CountedAtTheBeatDjsCountWithinTheTolerance) {
  const Track& track = GetParam();
  ASSERT_GE(track.bpm, track.lowest);
  ASSERT_LE(track.bpm, track.highest);
  const analysis::Analysis analysis =
      analysis::AnalyseTrack(std::string(CORVANE_HELD_OUT_TRACKS) + "/" + std::string(track.file));
  ASSERT_TRUE(analysis.bpm) << analysis.failure;
  EXPECT_NEAR(analysis::FoldedTempo(*analysis.bpm, {}), track.bpm, Tolerance) << track.kind;
}

INSTANTIATE_TEST_SUITE_P(Set, HeldOutTrack, ::testing::ValuesIn(held_out::Tracks), nameOf);

}  // namespace
