// Putting a track on a deck's player: the one seam between the library window and the
// console's players, which each studio fills in its own way.
#pragma once

#include <functional>
#include <string>

#include "music_library/track.h"

namespace music_library {

class DeckLoading {
 public:
  virtual ~DeckLoading() = default;
  // What a load ends with: empty when the track went on, else what the window says instead:
  // "Deck 1 is playing".
  using Said = std::function<void(const std::string& refusal)>;
  // Puts the track on the deck's player (deck 1 or 2), paused at its start, the deck's cue
  // point 0. A deck that is playing, or has no player, is left as it is. `said` is called once,
  // at once or when the deck's player has answered.
  virtual void load(int deck, const Track& track, Said said) = 0;
};

// The file:// URL of an absolute path, every byte but the unreserved ones and '/' escaped.
std::string FileUrl(const std::string& path);

}  // namespace music_library
