// The tempo column's values.
#include "music_library/track_tempos.h"

#include <cerrno>
#include <sstream>

#include "base/errors.h"
#include "library/song_file.h"
#include "music_library/song_key.h"
#include "tempo/bpm_values.h"

namespace music_library {
namespace {

// Maps each stored song's title text to its BPM, for TrackTempos to look up by song key. A missing
// song file is passed over in silence; other read errors go to `say`.
std::unordered_map<std::string, float> storedBpms(
    platform::FileSystem& files, const std::string& songFile,
    const std::function<void(const std::string&)>& say) {
  std::unordered_map<std::string, float> bpms;
  try {
    library::SongFile(files, songFile).ListSongs([&bpms](const library::SongRecord& record) {
      // emplace keeps the first record when a title text occurs twice.
      bpms.emplace(record.titleText(), record.bpm);
    });
  } catch (const base::IoError& error) {
    if (error.code() != ENOENT) say(error.what());
  }
  return bpms;
}

}  // namespace

// Tempos from the index and from the cache both pass through here, so the same found tempo shows
// alike from either source.
float ShownTempo(float found, const analysis::TempoRange& range) {
  return tempo::EnteredBpm(analysis::FoldedTempo(found, range));
}

std::unordered_map<std::string, float> TrackTempos(
    const std::vector<const Track*>& tracks, platform::FileSystem& files,
    const TempoSources& sources, const std::function<void(const std::string&)>& say) {
  std::unordered_map<std::string, float> tempos;
  const std::unordered_map<std::string, float> stored = storedBpms(files, sources.songFile, say);
  std::unordered_map<std::string, const Track*> unstored;
  for (const Track* track : tracks) {
    if (const auto it = stored.find(SongKey(track->tags)); it != stored.end()) {
      tempos.emplace(track->path, it->second);
    } else if (track->tempo > 0) {
      tempos.emplace(track->path, ShownTempo(track->tempo, sources.range));
    } else {
      // Only these tracks are looked up in the cache, so a cached tempo cannot replace one from
      // the song file or the index.
      unstored.emplace(track->path, track);
    }
  }
  std::ostringstream cacheErrors;
  analysis::TempoCache(sources.tempoCache, cacheErrors)
      .forEach([&](const analysis::TrackStamp& stamp, const analysis::Analysis& found) {
        const auto it = unstored.find(stamp.path);
        // The size and the modification time must both match, or the entry belongs to another
        // version of the file.
        if (found.bpm && it != unstored.end() &&
            it->second->size == static_cast<std::int64_t>(stamp.size) &&
            it->second->mtimeNs == stamp.modifiedNs) {
          tempos[stamp.path] = ShownTempo(static_cast<float>(*found.bpm), sources.range);
        }
        return true;
      });
  // pop_back needs a text that is not empty. Whatever the cache wrote reaches `say` in one call.
  if (std::string line = cacheErrors.str(); !line.empty()) {
    line.pop_back();  // its line break
    say(line);
  }
  return tempos;
}

}  // namespace music_library
