// A track analysed once: its tempo, or why it has none, taken from the tempo cache when that
// version of the file was analysed before, otherwise analysed and kept there.
#pragma once

#include <functional>
#include <stop_token>
#include <string>

#include "analysis/tempo_cache.h"
#include "analysis/track_analysis.h"

namespace analysis {

// How a track file is analysed: in a child process (AnalyseInChild) unless a test says
// otherwise. A stop requested ends it with no tempo and an empty failure.
using Analyser = std::function<Analysis(const std::string& path, const std::stop_token& stop)>;

// The tempo counted, or why there is none, kept either way; a file that changed or went away
// while it was analysed has none, and nothing is kept for it, nor for one that cannot be read,
// nor for an analysis stopped.
Analysis AnalysedOnce(const std::string& path, const TempoCache& cache, const Analyser& analyser,
                      const std::stop_token& stop = {});

}  // namespace analysis
