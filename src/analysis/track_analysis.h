// The tempo of a track file: its beats fitted to a constant tempo (or two, for a track that
// changes tempo) and counted at the beat DJs count, or why it has none.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace analysis {

// A stretch of the track at one tempo.
struct Section {
  double startS = 0;  // where its beats start
  double bpm = 0;     // at the level of the analysis's tempo

  bool operator==(const Section&) const = default;
};

struct Analysis {
  // The beat counted (CountedTempo in the default range), the first section's for a tempo change;
  // none: `failure` says why. A narrower range halves or doubles it further.
  std::optional<double> bpm;
  std::string failure;            // "cannot be read: No such file or directory", "no beat", ...
  std::vector<Section> sections;  // two or more when the tempo changes; empty otherwise

  bool operator==(const Analysis&) const = default;
};

// Never throws for the file's sake: a file that cannot be read or decoded, or has no steady
// beat, gives no tempo and the reason.
Analysis AnalyseTrack(const std::string& path);

}  // namespace analysis
