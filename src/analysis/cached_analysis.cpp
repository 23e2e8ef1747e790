// A track's tempo analysed once.
#include "analysis/cached_analysis.h"

namespace analysis {

Analysis AnalysedOnce(const std::string& path, const TempoCache& cache, const Analyser& analyser,
                      const std::stop_token& stop) {
  const std::optional<TrackStamp> before = StampOf(path);
  if (before) {
    if (const auto cached = cache.find(*before)) return {*cached, "", {}};
  }
  Analysis analysis = analyser(path, stop);
  if (!analysis.bpm) return analysis;
  if (!before || StampOf(path) != before)
    return {std::nullopt, "the file changed or went away during the analysis", {}};
  cache.store(*before, *analysis.bpm);
  return analysis;
}

}  // namespace analysis
