// The analysis as a module of its own (corvane-tempo.so), which the console opens when it first
// analyses a track: aubio, libsndfile and the libraries they bring are then loaded only by a
// console that analyses tracks, not at every start.
#pragma once

#include <cstddef>
#include <string>

#include "analysis/track_analysis.h"

// The module's one entry: 1 and the unfolded tempo in `bpm`, or 0 and why there is none in
// `failure` (cut to `size` bytes with its terminating zero). Never throws.
extern "C" int corvane_analyse_track(const char* path, double* bpm, char* failure,
                                     std::size_t size);

namespace analysis {

// AnalyseTrack through the module beside the program, or in ../lib/corvane as installed; a
// module that cannot be opened is every track's failure, and says why.
Analysis AnalyseTrackInModule(const std::string& path);

}  // namespace analysis
