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

namespace {

// The console's play lamp says the deck plays: a paused deck's lamp blinks, and is lit half the
// time.
bool lampSaysPlaying(const deck::Deck& deck) {
  return deck.playLamp.font().color == palette::Lit && deck.pauseButton.tag() <= 0;
}

}  // namespace

void ConsoleDecks::load(int deck, const music_library::Track& track, Said said) {
  const deck::Deck& onto = deck == 1 ? console_.decks().deck1 : console_.decks().deck2;
  const std::string name = "Deck " + std::to_string(deck);
  if (onto.window == 0) return said(name + " has no player");
  if (lampSaysPlaying(onto)) return said(name + " is playing");
  const platform::WindowHandle window = onto.window;
  // How far the load came: a load that ends before it was told is told by how far it came.
  enum class Stage : std::uint8_t { Asked, Free, Told };
  const auto stage = std::make_shared<Stage>(Stage::Asked);
  const auto tell = [said, stage](const std::string& line) {
    *stage = Stage::Told;
    said(line);
  };
  console_.players().link().send(
      window, player::Sequence::command("Load")
                  .then(player::PlayStateQuery(),
                        [&onto, window, name, tell, stage](std::int32_t state) {
                          // A swap while the question waited: the deck has another player now.
                          if (onto.window != window) return tell(name + "'s player changed");
                          if (state == player::StatePlaying || lampSaysPlaying(onto)) {
                            return tell(name + " is playing");
                          }
                          *stage = Stage::Free;
                        })
                  .thenWhen([stage] { return *stage == Stage::Free; },
                            [this, track] { return putOn_(track); },
                            [this, &onto, name, tell](std::int32_t loaded) {
                              if (loaded == 0)
                                return tell(name + "'s player did not take the track");
                              console_.players().transport().setCuePoint(onto, 0);
                              tell("");
                            })
                  .finally([name, tell, stage] {
                    if (*stage == Stage::Asked) tell(name + "'s player did not answer");
                    if (*stage == Stage::Free) tell(name + "'s player did not take the track");
                  }));
}

}  // namespace sdl
