// A track file's beats: decoded by libsndfile (WAV, FLAC, Ogg, MP3, ...), mixed to one
// channel and tracked by aubio's beat tracker.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace analysis {

// Why a file has no beats: it cannot be opened or decoded, or it is silent or has no onsets.
class AnalysisError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TrackedBeats {
  std::vector<double> timesS;  // ascending, in seconds from the track's start
  double lengthS = 0;          // the audio decoded
};

// Throws AnalysisError.
TrackedBeats TrackBeats(const std::string& path);

}  // namespace analysis
