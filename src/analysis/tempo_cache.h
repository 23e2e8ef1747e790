// The tempos found before, in the user's cache folder, so that a track is analysed once: one
// line per track, keyed by its path, size and modification time.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

namespace analysis {

// What tells one version of a track file from another.
struct TrackStamp {
  std::string path;
  std::uint64_t size = 0;
  std::int64_t modifiedNs = 0;

  bool operator==(const TrackStamp&) const = default;
};

// The file's stamp now; none when it cannot be read.
std::optional<TrackStamp> StampOf(const std::string& path);

// A cache file that cannot be read or written is passed over with one line on `errors`.
class TempoCache {
 public:
  // `file` empty: no cache.
  TempoCache(std::string file, std::ostream& errors);

  // $XDG_CACHE_HOME/corvane/tempos, or ~/.cache/corvane/tempos; empty without either.
  static std::string DefaultFile();

  // The unfolded tempo stored for that version of the track.
  std::optional<double> find(const TrackStamp& stamp) const;
  // Every tempo stored, in the file's order, until `visit` answers false.
  void forEach(const std::function<bool(const TrackStamp& stamp, double bpm)>& visit) const;
  // Stores it, replacing what was stored for the track's path.
  void store(const TrackStamp& stamp, double bpm) const;

 private:
  std::string file_;
  std::ostream& errors_;
};

}  // namespace analysis
