// Loading a track onto one of the console's decks.
#include "sdl/console_decks.h"

#include "app/main_window.h"
#include "deck/palette.h"
#include "player/player_link.h"

namespace sdl {

std::string ConsoleDecks::load(int deck, const music_library::Track& track) {
  const deck::Deck& onto = deck == 1 ? console_.decks().deck1 : console_.decks().deck2;
  const std::string name = "Deck " + std::to_string(deck);
  if (onto.window == 0) return name + " has no player";
  player::PlayerRemote& players = console_.players();
  {
    player::PlayerLink::Run run(players.link());
    if (onto.playLamp.font().color == palette::Lit ||
        run.playStateQuery(onto.window) == player::StatePlaying) {
      return name + " is playing";
    }
  }
  if (!putOn_(onto.window, track)) return name + "'s player did not take the track";
  players.transport().setCuePoint(onto, 0);
  return "";
}

}  // namespace sdl
