// The tempo of a track file: its beats fitted to one constant tempo, or why it has none.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace analysis {

// A stretch of the track at one tempo.
struct Section {
  double startS = 0;
  double bpm = 0;  // unfolded

  bool operator==(const Section&) const = default;
};

struct Analysis {
  std::optional<double> bpm;      // unfolded, the first section's; none: `failure` says why
  std::string failure;            // "cannot be read: No such file or directory", "no beat", ...
  std::vector<Section> sections;  // two or more when the tempo changes; empty otherwise

  bool operator==(const Analysis&) const = default;
};

// Never throws for the file's sake: a file that cannot be read or decoded, or has no steady
// beat, gives no tempo and the reason.
Analysis AnalyseTrack(const std::string& path);

}  // namespace analysis
