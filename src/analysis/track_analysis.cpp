// The tempo of a track file.
#include "analysis/track_analysis.h"

#include "analysis/beat_level.h"
#include "analysis/beat_tracking.h"
#include "analysis/tempo_fit.h"
#include "analysis/track_file.h"

namespace analysis {

// Refuses an unreadable file before decoding it, then fits the sections, counts the first one and
// carries that choice over to the rest. Only an AnalysisError becomes a failure text; another
// exception passes through to the caller.
Analysis AnalyseTrack(const std::string& path) {
  if (auto why = Unreadable(path)) return {std::nullopt, *why, {}};
  try {
    const TrackEvents events = TrackBeats(path);
    std::vector<Section> sections = TempoSections(events.beats, events.onsets);
    if (sections.empty()) return {std::nullopt, "no beat", {}};
    const double first = sections.front().bpm;
    // The pattern of the first section, the one counted.
    const double endS = sections.size() > 1 ? sections[1].startS
                                            : static_cast<double>(events.accents.rises.size()) *
                                                  events.accents.hopS;
    const double counted = CountedTempo(first, events.accents, sections.front().startS, endS, {});
    // Every section moves by the first one's ratio, so their relation is kept: 150 and 160 with 75
    // counted become 75 and 80.
    for (Section& section : sections) section.bpm *= counted / first;
    if (sections.size() == 1) sections.clear();
    return {counted, "", sections};
  } catch (const AnalysisError& error) {
    return {std::nullopt, error.what(), {}};
  }
}

}  // namespace analysis
