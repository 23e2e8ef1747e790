// The tempo of a track file: its beats fitted to one constant tempo, or why it has none.
#pragma once

#include <optional>
#include <string>

namespace analysis {

struct Analysis {
  std::optional<double> bpm;  // unfolded; none: `failure` says why
  std::string failure;        // "cannot be read: No such file or directory", "no beat", ...
};

// Never throws for the file's sake: a file that cannot be read or decoded, or has no steady
// beat, gives no tempo and the reason.
Analysis AnalyseTrack(const std::string& path);

}  // namespace analysis
