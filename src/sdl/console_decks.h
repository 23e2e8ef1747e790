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
  // Puts the track on the player in the window, paused at its start, then tells `done`
  // whether it did.
  using PutOn = std::function<void(platform::WindowHandle window, const music_library::Track& track,
                                   const std::function<void(bool loaded)>& done)>;

  ConsoleDecks(app::TForm1& console, PutOn putOn) : console_(console), putOn_(std::move(putOn)) {}

  // A deck is playing when its play lamp is lit or its player answers that it plays: the
  // question waits its turn in the player's queue, behind what the DJ asked of it before, and
  // the load (Pause, OpenUri and Pause on MPRIS) follows its answer.
  void load(int deck, const music_library::Track& track, Said said) override;

 private:
  app::TForm1& console_;
  PutOn putOn_;
};

}  // namespace sdl
