// The tempo of a track file.
#include "analysis/track_analysis.h"

#include "analysis/beat_tracking.h"
#include "analysis/tempo_fit.h"
#include "analysis/track_file.h"

namespace analysis {

namespace {

double onsetsPerMinute(const std::vector<double>& onsetsS) {
  if (onsetsS.size() < 2) return 0;
  return static_cast<double>(onsetsS.size() - 1) * 60 / (onsetsS.back() - onsetsS.front());
}

}  // namespace

Analysis AnalyseTrack(const std::string& path) {
  if (auto why = Unreadable(path)) return {std::nullopt, *why, {}};
  try {
    const TrackEvents events = TrackBeats(path);
    std::vector<Section> sections = TempoSections(events.beats, events.onsets);
    if (sections.empty()) return {std::nullopt, "no beat", {}};
    const double first = sections.front().bpm;
    const double counted = CountedTempo(first, onsetsPerMinute(events.onsets), {});
    for (Section& section : sections) section.bpm *= counted / first;
    if (sections.size() == 1) sections.clear();
    return {counted, "", sections};
  } catch (const AnalysisError& error) {
    return {std::nullopt, error.what(), {}};
  }
}

}  // namespace analysis
