// The tempo of a track file.
#include "analysis/track_analysis.h"

#include "analysis/beat_tracking.h"
#include "analysis/tempo_fit.h"
#include "analysis/track_file.h"

namespace analysis {

Analysis AnalyseTrack(const std::string& path) {
  if (auto why = Unreadable(path)) return {std::nullopt, *why, {}};
  try {
    const std::optional<double> bpm = FittedTempo(TrackBeats(path));
    if (!bpm) return {std::nullopt, "no beat", {}};
    return {*bpm, "", {}};
  } catch (const AnalysisError& error) {
    return {std::nullopt, error.what(), {}};
  }
}

}  // namespace analysis
