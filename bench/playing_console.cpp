// The benchmarks' console: both players told to play, as their Play buttons would.
#include "playing_console.h"

#include <utility>

#include "sim/player.h"

namespace bench {

PlayingConsole::PlayingConsole(console_test::ConsoleSetup setup) : console_(std::move(setup)) {
  console_.tick(TickMs);
  for (int n = 1; n <= console_.studio().playerCount(); ++n)
    console_.studio().player(n).receive(sim::player_message::Command, sim::player_message::Play,
                                        1000);
  console_.tick(TickMs);
}

void PlayingConsole::pollTick() {
  console_.studio().advance(TickMs);
  form().players().poll().Play_Zeit(form().Play_Anzeige);
}

}  // namespace bench
