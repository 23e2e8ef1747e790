// The tempo of a track file.
#include "analysis/track_analysis.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "analysis/beat_tracking.h"
#include "analysis/tempo_fit.h"

namespace analysis {
namespace {

// The system's reason when the file cannot be opened for reading or is no regular file; the
// decoder's own words for these are vague. Opened without waiting, so that a pipe with no writer
// does not hold the analysis up.
std::optional<std::string> unreadable(const std::string& path) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0) return std::string("cannot be read: ") + std::strerror(errno);
  struct stat status {};
  const bool regular = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
  ::close(descriptor);
  if (!regular) return std::string("not a file");
  return std::nullopt;
}

}  // namespace

Analysis AnalyseTrack(const std::string& path) {
  if (auto why = unreadable(path)) return {std::nullopt, *why};
  try {
    const std::optional<double> bpm = FittedTempo(TrackBeats(path));
    if (!bpm) return {std::nullopt, "no beat"};
    return {*bpm, ""};
  } catch (const AnalysisError& error) {
    return {std::nullopt, error.what()};
  }
}

}  // namespace analysis
