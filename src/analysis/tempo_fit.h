// A constant tempo from a track's beat times: a straight line through beat number and time,
// fitted by least squares after the beats off the line (a drumless intro, a missed or doubled
// beat) are dropped, and folded into a DJ's range. Pure functions.
#pragma once

#include <optional>
#include <vector>

#include "analysis/track_analysis.h"

namespace analysis {

// The tempos shown, in BPM; a tempo outside is halved or doubled until it lies within. The
// range must span at least a factor of two.
struct TempoRange {
  double lowest = 70;
  double highest = 180;
};

// The tempo in BPM of the beats at `beatsS` (seconds, ascending), unfolded; none when too few
// of them keep a steady beat to fit.
std::optional<double> FittedTempo(const std::vector<double>& beatsS);

// The sections of steady tempo (unfolded, each at the first's level) and where each one's beats
// start: one for a steady beat, two for a track that changes tempo; none when too few beats keep
// a steady beat to fit. The onsets close to each line place it finely.
std::vector<Section> TempoSections(const std::vector<double>& beatsS,
                                   const std::vector<double>& onsetsS);

// Whether `bpm` lies in `range`, or so close to an edge that the analysis cannot tell (0.05 %).
bool InRange(double bpm, const TempoRange& range);

// `bpm` halved or doubled into `range`.
double FoldedTempo(double bpm, const TempoRange& range);

}  // namespace analysis
