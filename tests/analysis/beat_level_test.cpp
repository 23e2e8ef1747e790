// The level of the beat from where the drums fall, on patterns laid out hit by hit: each kind
// counted at its level whether the tracker followed its beat or twice or half of it, and a range
// that leaves one level only takes that one.
#include <gtest/gtest.h>

#include <string_view>

#include "analysis/beat_level.h"

namespace {

using analysis::Accents;

constexpr double HopS = 64.0 / 11025;
constexpr double Seconds = 30;

struct Groove {
  std::string_view kind;
  double bpm;  // counted
  // A bar's sixteenths (twelve of 3/4): 'x' a hit.
  std::string_view kick, snare, hats;
};

// Each hit as the bands hear it: a kick low with some of it in the middle, a snare in the middle
// with a little low, hats high.
Accents accentsOf(const Groove& groove) {
  Accents accents{HopS,
                  std::vector<std::array<float, 3>>(static_cast<std::size_t>(Seconds / HopS))};
  const double stepS = 60 / groove.bpm / 4;
  const auto add = [&](std::string_view steps, std::array<float, 3> rise) {
    if (steps.empty()) return;
    for (double barS = 0; barS < Seconds; barS += stepS * static_cast<double>(steps.size()))
      for (std::size_t step = 0; step < steps.size(); ++step) {
        const auto hop =
            static_cast<std::size_t>((barS + static_cast<double>(step) * stepS) / HopS);
        if (steps[step] != 'x' || hop >= accents.rises.size()) continue;
        for (std::size_t band = 0; band < 3; ++band) accents.rises[hop][band] += rise[band];
      }
  };
  add(groove.kick, {1, 0.6F, 0.1F});
  add(groove.snare, {0.2F, 1, 0.3F});
  add(groove.hats, {0, 0.1F, 0.5F});
  return accents;
}

const Groove Grooves[] = {
    {"drum & bass, two-step", 174, "x.........x.....", "....x.......x...", "x.x.x.x.x.x.x.x."},
    {"drum & bass, fast hats", 172, "x.........x.....", "....x.......x...", "xxxxxxxxxxxxxxxx"},
    {"hip-hop, 16th hats", 88, "x......x..x.....", "....x.......x...", "xxxxxxxxxxxxxxxx"},
    {"boom-bap", 84, "x.x.......x.....", "....x.......x...", "x.x.x.x.x.x.x.x."},
    {"dubstep, half-time", 140, "x.........x.....", "........x.......", "xxxxxxxxxxxxxxxx"},
    {"dubstep, two and four", 140, "x.....x.........", "....x.......x...", "x.x.x.x.x.x.x.x."},
    {"house", 126, "x...x...x...x...", "....x.......x...", "..x...x...x...x."},
    {"techno at 140", 140, "x...x...x...x...", "", "..x...x...x...x."},
    {"ballad, 16th hats", 72, "x.........x.....", "....x.......x...", "xxxxxxxxxxxxxxxx"},
    {"reggaeton", 90, "x..x..x.x..x..x.", "...x..x....x..x.", "x.x.x.x.x.x.x.x."},
    {"waltz", 84, "x...........", "....x...x...", "x.x.x.x.x.x."},
};

TEST(BeatLevel, EachKindIsCountedAtItsLevelFromItsPattern) {
  for (const Groove& groove : Grooves) {
    const Accents accents = accentsOf(groove);
    for (const double tracked : {groove.bpm / 2, groove.bpm, groove.bpm * 2})
      EXPECT_DOUBLE_EQ(analysis::CountedTempo(tracked, accents, 0, Seconds, {}), groove.bpm)
          << groove.kind << ", tracked at " << tracked;
  }
}

// Where only one level lies in the range, the pattern has nothing to decide.
TEST(BeatLevel, ARangeWithOneLevelTakesIt) {
  const Accents drumAndBass = accentsOf(Grooves[0]);
  EXPECT_DOUBLE_EQ(analysis::CountedTempo(174, drumAndBass, 0, Seconds, {60, 150}), 87);
  const Accents boomBap = accentsOf(Grooves[3]);
  EXPECT_DOUBLE_EQ(analysis::CountedTempo(84, boomBap, 0, Seconds, {100, 200}), 168);
  EXPECT_DOUBLE_EQ(analysis::CountedTempo(126, accentsOf(Grooves[6]), 0, Seconds, {}), 126);
}

// A tempo a hair past an edge of the range is on it: the analysis cannot tell 70 from 69.998.
TEST(BeatLevel, ATempoAtAnEdgeOfTheRangeStays) {
  EXPECT_DOUBLE_EQ(analysis::FoldedTempo(69.998, {}), 69.998);
  EXPECT_DOUBLE_EQ(analysis::FoldedTempo(69.9, {}), 139.8);
  EXPECT_DOUBLE_EQ(analysis::FoldedTempo(180.05, {}), 180.05);
}

}  // namespace
