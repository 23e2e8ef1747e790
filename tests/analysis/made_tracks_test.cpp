// The tempo of every track of the generated set (made_tracks.h): each kind of music counted at
// the beat DJs count for it, within 0.05 BPM, whatever its intro, density, level, sample rate or
// encoding; a track that changes tempo gives its sections, one that drifts its mean tempo, and a
// track without a beat no tempo and why.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "analysis/made_tracks.h"
#include "analysis/tempo_fit.h"
#include "analysis/track_analysis.h"

namespace {

using made_tracks::Style;
using made_tracks::Track;

constexpr double Tolerance = 0.05;
constexpr double SameAtEveryRate = 0.01;

struct Counted {
  double lowest;
  double highest;
};

// The tempos DJs count each kind of music in; a waltz's is its own beat, three to the bar.
const std::map<Style, Counted> CountedAs = {
    {Style::House, {118, 150}},       {Style::Techno, {118, 150}}, {Style::Trance, {118, 150}},
    {Style::DrumAndBass, {160, 180}}, {Style::BoomBap, {80, 100}}, {Style::Dembow, {80, 100}},
    {Style::Dubstep, {135, 145}},     {Style::Ballad, {65, 80}},   {Style::Waltz, {90, 90}},
};

std::string path(const Track& track) {
  return std::string(CORVANE_MADE_TRACKS) + "/" + std::string(track.file);
}

std::string nameOf(const ::testing::TestParamInfo<Track>& info) {
  std::string name(info.param.file);
  std::replace_if(
      name.begin(), name.end(), [](char c) { return c == '.'; }, '_');
  return name;
}

std::vector<Track> withBeat(bool beat) {
  std::vector<Track> tracks;
  std::copy_if(made_tracks::Tracks.begin(), made_tracks::Tracks.end(), std::back_inserter(tracks),
               [beat](const Track& track) { return (track.bpm > 0) == beat; });
  return tracks;
}

class MadeTrack : public ::testing::TestWithParam<Track> {};

// The tempo shown with the default range: the level counted, within the tolerance of the tempo
// made (the mean of a drift, the first section's of a change).
TEST_P(MadeTrack, CountedAtTheBeatDjsCountWithinTheTolerance) {
  const Track& track = GetParam();
  const analysis::Analysis analysis = analysis::AnalyseTrack(path(track));
  ASSERT_TRUE(analysis.bpm) << analysis.failure;
  const double shown = analysis::FoldedTempo(*analysis.bpm, {});
  EXPECT_NEAR(shown, track.secondBpm > 0 ? track.bpm : made_tracks::MeanBpm(track), Tolerance);
  const Counted counted = CountedAs.at(track.style);
  EXPECT_GE(shown, counted.lowest - Tolerance);
  EXPECT_LE(shown, counted.highest + Tolerance);
  if (track.secondBpm == 0) {
    EXPECT_TRUE(analysis.sections.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Set, MadeTrack, ::testing::ValuesIn(withBeat(true)), nameOf);

class MadeWithoutBeat : public ::testing::TestWithParam<Track> {};

TEST_P(MadeWithoutBeat, HasNoTempoAndSaysWhy) {
  const analysis::Analysis analysis = analysis::AnalyseTrack(path(GetParam()));
  EXPECT_FALSE(analysis.bpm) << *analysis.bpm;
  EXPECT_EQ(analysis.failure, "no beat");
}

INSTANTIATE_TEST_SUITE_P(Set, MadeWithoutBeat, ::testing::ValuesIn(withBeat(false)), nameOf);

TEST(MadeTracks, OneTrackAtEveryRateGivesOneTempo) {
  std::map<std::string, double> tempos;
  for (const Track& track : made_tracks::Tracks) {
    if (!track.file.starts_with("rates_")) continue;
    const analysis::Analysis analysis = analysis::AnalyseTrack(path(track));
    ASSERT_TRUE(analysis.bpm) << track.file << ": " << analysis.failure;
    tempos[std::string(track.file)] = *analysis.bpm;
  }
  ASSERT_EQ(tempos.size(), 6U);
  const auto [lowest, highest] =
      std::minmax_element(tempos.begin(), tempos.end(),
                          [](const auto& a, const auto& b) { return a.second < b.second; });
  EXPECT_LE(highest->second - lowest->second, SameAtEveryRate)
      << lowest->first << " " << lowest->second << ", " << highest->first << " " << highest->second;
}

// The first section is the one the DJ mixes in on: it is the tempo shown.
TEST(MadeTracks, ATempoChangeGivesItsSections) {
  const Track& track = *std::find_if(made_tracks::Tracks.begin(), made_tracks::Tracks.end(),
                                     [](const Track& t) { return t.secondBpm > 0; });
  const analysis::Analysis analysis = analysis::AnalyseTrack(path(track));
  ASSERT_EQ(analysis.sections.size(), 2U) << analysis.failure;
  EXPECT_EQ(analysis.bpm, analysis.sections[0].bpm);
  EXPECT_NEAR(analysis.sections[0].bpm, track.bpm, Tolerance);
  EXPECT_LT(analysis.sections[0].startS, 4);
  EXPECT_NEAR(analysis.sections[1].bpm, track.secondBpm, Tolerance);
  const double changeS =
      made_tracks::BeatTimes(track, 4)[static_cast<std::size_t>(track.changeBar) * 4];
  EXPECT_NEAR(analysis.sections[1].startS, changeS, 2);
}

}  // namespace
