// The tempos found before, in the user's cache folder, so that a track is analysed once: one
// line per track, keyed by its absolute path, size and modification time, whether it has a tempo
// or not.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "analysis/track_analysis.h"

namespace analysis {

// What tells one version of a track file from another.
struct TrackStamp {
  std::string path;
  std::uint64_t size = 0;
  std::int64_t modifiedNs = 0;

  bool operator==(const TrackStamp&) const = default;
};

// The file's stamp now, under its absolute path ("." and ".." taken out), so that a track named
// from anywhere is one entry; none when it cannot be read.
std::optional<TrackStamp> StampOf(const std::string& path);

// The largest cache read; a larger one is set aside as "<file>.too-large" and started anew.
constexpr std::uint64_t MostCacheBytes = 64ULL << 20U;

// A cache file that cannot be read or written is passed over, each reason with one line on
// `errors` for all copies of the cache. Copies may be used from several threads, and caches of
// several processes may share a file: writers take a lock on "<file>.lock" around the read, the
// change and the rename.
class TempoCache {
 public:
  // `file` empty: no cache.
  TempoCache(std::string file, std::ostream& errors);

  // $XDG_CACHE_HOME/corvane/tempos, or ~/.cache/corvane/tempos; empty without either.
  static std::string DefaultFile();

  // The analysis stored for that version of the track: its tempo (and sections) or why it has
  // none.
  std::optional<Analysis> find(const TrackStamp& stamp) const;
  // Every entry stored, in the file's order, until `visit` answers false. A line of the last
  // round holds the tempo its fit gave before the beat level was counted (half the tempo of
  // drum & bass, for one): it is kept until its track is analysed again, but neither found nor
  // visited, so that the console and the library analyse the track again.
  void forEach(
      const std::function<bool(const TrackStamp& stamp, const Analysis& analysis)>& visit) const;
  // Stores it, replacing what was stored for the track's path.
  void store(const TrackStamp& stamp, const Analysis& analysis) const;

 private:
  struct Said;
  // The cache's text; "" when it cannot be read, and after setting a too large one aside.
  std::string text() const;
  void tell(const std::string& line) const;

  std::string file_;
  std::ostream& errors_;
  std::shared_ptr<Said> said_;
};

}  // namespace analysis
