// The analysis of a track in a child process: the analysis program (corvane-tempo) run on the
// track file, so that a decoder that crashes or hangs on a file ends the child alone, and the
// memory the decoders take is given back when it ends.
#pragma once

#include <stop_token>
#include <string>

#include "analysis/track_analysis.h"

namespace analysis {

struct ChildOptions {
  std::string program;       // the analysis program's path
  bool lowPriority = false;  // the child runs at nice 10
  double baseLimitS = 20;    // the time limit: this, and 2 s more per minute of audio
};

// The analysis program beside the running program, or in ../lib/corvane as installed; the first
// place when it is in neither, whose failure to run then says why.
std::string AnalysisProgram();

// The analysis the child prints. A child that does not finish within its time limit (the base
// alone until it has printed the track's length) is killed and the track has no tempo, as for one
// that crashes or cannot be started; a stop requested kills it too, and gives no tempo with an
// empty failure.
Analysis AnalyseInChild(const std::string& path, const ChildOptions& options,
                        const std::stop_token& stop);

}  // namespace analysis
