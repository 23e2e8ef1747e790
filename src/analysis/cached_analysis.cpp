// A track's tempo analysed once.
#include "analysis/cached_analysis.h"

#include "analysis/track_file.h"

namespace analysis {

Analysis AnalysedOnce(const std::string& path, const TempoCache& cache, const Analyser& analyser,
                      const std::stop_token& stop) {
  // A file that cannot be read now may be readable later, unchanged: it is not kept.
  if (auto why = Unreadable(path)) return {std::nullopt, *why, {}};
  const std::optional<TrackStamp> before = StampOf(path);
  if (before) {
    if (auto cached = cache.find(*before)) return std::move(*cached);
  }
  Analysis analysis = analyser(path, stop);
  if (stop.stop_requested()) return {std::nullopt, "", {}};
  if (!before || StampOf(path) != before)
    return {std::nullopt, "the file changed or went away during the analysis", {}};
  cache.store(*before, analysis);
  return analysis;
}

}  // namespace analysis
