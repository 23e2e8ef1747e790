// Loading a track onto one of the console's decks.
#include "sdl/console_decks.h"

#include <algorithm>
#include <memory>

#include "app/main_window.h"
#include "deck/palette.h"
#include "mpris/requests.h"
#include "player/player_link.h"

namespace sdl {

platform::WindowMessage SimulatedLoad(const music_library::Track& track) {
  platform::WindowMessage load =
      player::PlayFile(mpris::songTitle(track.tags.artist, track.tags.title));
  load.wParam = static_cast<std::uint32_t>(std::max((track.tags.lengthMs + 500) / 1000, 1));
  return load;
}

void ConsoleDecks::load(int deck, const music_library::Track& track, Said said) {
  const deck::Deck& onto = deck == 1 ? console_.decks().deck1 : console_.decks().deck2;
  const std::string name = "Deck " + std::to_string(deck);
  if (onto.window == 0) return said(name + " has no player");
  if (onto.playLamp.font().color == palette::Lit) return said(name + " is playing");
  const platform::WindowHandle window = onto.window;
  const auto answered = std::make_shared<bool>(false);
  const auto free = std::make_shared<bool>(false);
  console_.players().link().send(
      window,
      player::Sequence::command("Load")
          .then(player::PlayStateQuery(),
                [&onto, window, name, said, answered, free](std::int32_t state) {
                  *answered = true;
                  // A swap while the question waited: the deck has another player now.
                  if (onto.window != window) return said(name + "'s player changed");
                  if (state == player::StatePlaying || onto.playLamp.font().color == palette::Lit) {
                    return said(name + " is playing");
                  }
                  *free = true;
                })
          .thenWhen([free] { return *free; }, [this, track] { return putOn_(track); },
                    [this, &onto, name, said](std::int32_t loaded) {
                      if (loaded == 0) return said(name + "'s player did not take the track");
                      console_.players().transport().setCuePoint(onto, 0);
                      said("");
                    })
          .finally([name, said, answered] {
            if (!*answered) said(name + "'s player did not answer");
          }));
}

}  // namespace sdl
