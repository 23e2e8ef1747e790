// The tempo of the track a player plays, found from the track itself away from the console's
// thread: the console asks for it when a deck's song is not in the song file.
#pragma once

#include <optional>

#include "platform/window_system.h"

namespace platform {

class TrackTempo {
 public:
  virtual ~TrackTempo() = default;
  // Starts finding the tempo of the track the player in `window` plays now, for deck 1 or 2;
  // it replaces the deck's earlier request, whose result is dropped.
  virtual void analyse(int deck, WindowHandle window) = 0;
  // Drops the deck's request: its song changed.
  virtual void cancel(int deck) = 0;
  // The tempo in BPM found for the deck's request, once, when it is done and the player in
  // `window` still plays that track; none before, and none for a track without one.
  virtual std::optional<double> found(int deck, WindowHandle window) = 0;
};

}  // namespace platform
