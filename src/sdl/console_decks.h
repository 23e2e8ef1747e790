// The console's decks as the library loads tracks onto them: the console says whether a deck is
// playing and keeps its cue point, the studio's player takes the track.
#pragma once

#include <functional>
#include <string>

#include "music_library/deck_loading.h"
#include "platform/window_system.h"

namespace app {
class TForm1;
}  // namespace app

namespace sdl {

// A simulated player takes a track as a playlist of that one song, named as an mpv player names
// it, of the track's length in seconds (the message's wParam), stopped at its start.
platform::WindowMessage SimulatedLoad(const music_library::Track& track);

class ConsoleDecks final : public music_library::DeckLoading {
 public:
  // The message that puts the track on a player of this studio, paused at its start.
  using PutOn = std::function<platform::WindowMessage(const music_library::Track& track)>;

  ConsoleDecks(app::TForm1& console, PutOn putOn) : console_(console), putOn_(std::move(putOn)) {}

  // A deck is playing when its play lamp is lit or its player answers that it plays. The
  // question and the load after it (Pause, OpenUri and Pause on MPRIS) are one command in the
  // player's queue: it waits behind what the DJ asked of that player before, what the DJ asks
  // later waits behind it, and one that waited too long is dropped as any command.
  void load(int deck, const music_library::Track& track, Said said) override;

 private:
  app::TForm1& console_;
  PutOn putOn_;
};

}  // namespace sdl
