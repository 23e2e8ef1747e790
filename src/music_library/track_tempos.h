// The tempo column: each track's BPM as the console would give it when the track is on a deck.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "analysis/tempo_cache.h"
#include "analysis/tempo_fit.h"
#include "music_library/track.h"

namespace platform {
class FileSystem;
}  // namespace platform

namespace music_library {

// Where the tempos come from: the console's song file, and the tempos detected before.
struct TempoSources {
  std::string songFile;    // as the console names it, in the folder it runs in
  std::string tempoCache;  // the tempo cache's file; empty: none
  analysis::TempoRange range;
};

// A tempo found in a track as the tempo column shows it: folded into the range and held as a
// typed entry would hold it.
float ShownTempo(float found, const analysis::TempoRange& range);

// By path: the song file's BPM where it stores the track's song key, else the tempo the index
// keeps for the track, else the tempo cache's tempo for this version of the file, each as
// ShownTempo gives it; a track with none of them has none. A song file that cannot be read gives
// none, with one line to `say` unless it is missing.
std::unordered_map<std::string, float> TrackTempos(
    const std::vector<const Track*>& tracks, platform::FileSystem& files,
    const TempoSources& sources, const std::function<void(const std::string&)>& say);

}  // namespace music_library
