// The level of the beat DJs count, decided from where the drums fall: the kick, the backbeat and
// the fast percussion, each heard in a band of its own. Pure functions.
#pragma once

#include <array>
#include <vector>

#include "analysis/tempo_fit.h"

namespace analysis {

// How the track's sound rises in each band, hop by hop from its start: the kick and the bass
// below 120 Hz, the snare and the clap from 150 Hz to 1.5 kHz, the hats and shakers above 3 kHz.
struct Accents {
  enum Band { Low, Mid, High };
  double hopS = 0;
  std::vector<std::array<float, 3>> rises;  // per hop, per band: how much louder than the last
};

// Where the drums fall over two beats of a tempo, in eighths of a beat (16 places), and how
// many hats or shakers a beat holds.
struct BeatPattern {
  std::array<double, 16> low{};
  std::array<double, 16> mid{};
  double hatsPerBeat = 0;  // the median over the beats that hold any
};

// The pattern of the beats of `beatS` seconds laid from `startS` to `endS`.
BeatPattern PatternOf(const Accents& accents, double startS, double endS, double beatS);

// Whether the beat of `pattern` is two of the beats counted: fast percussion (sixteenths of the
// faster beat), a kick on each of its half beats (four on the floor), or a backbeat on each of
// its half beats away from the kick (the snare of drum & bass on two and four).
bool CountedTwice(const BeatPattern& pattern);

// The beat a DJ counts: `bpm` folded into `range`; where its half or its double lies in the range
// too, the one the pattern of the beats from `startS` to `endS` gives.
double CountedTempo(double bpm, const Accents& accents, double startS, double endS,
                    const TempoRange& range);

}  // namespace analysis
