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

class ConsoleDecks final : public music_library::DeckLoading {
 public:
  // Puts the track on the player in the window, paused at its start; false when it did not.
  using PutOn =
      std::function<bool(platform::WindowHandle window, const music_library::Track& track)>;

  ConsoleDecks(app::TForm1& console, PutOn putOn) : console_(console), putOn_(std::move(putOn)) {}

  // A deck is playing when its play lamp is lit or its player answers that it plays; a load is
  // the one request in the player's link that Pause, OpenUri and Pause make on MPRIS.
  std::string load(int deck, const music_library::Track& track) override;

 private:
  app::TForm1& console_;
  PutOn putOn_;
};

}  // namespace sdl
