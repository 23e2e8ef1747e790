// A track file's beats: decoded by libsndfile (WAV, FLAC, Ogg, MP3, ...), mixed to one
// channel and tracked by aubio's beat tracker.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/beat_level.h"

namespace analysis {

// Why a file has no beats: the decoder cannot open or decode it, or the tracker cannot take it.
class AnalysisError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What the tracker heard, in seconds from the track's start, ascending.
struct TrackEvents {
  std::vector<double> beats;   // each at its onset; none for a track without onsets
  std::vector<double> onsets;  // every onset: drums, notes
  Accents accents;
};

// Throws AnalysisError.
TrackEvents TrackBeats(const std::string& path);

// The track's length in seconds as the decoder's header gives it; none without one.
std::optional<double> TrackSeconds(const std::string& path);

}  // namespace analysis
