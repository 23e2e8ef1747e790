// What tells a player the console can mix apart from what only looks like one on the bus: a
// proxy that mirrors other players, and a player that keeps its speed whatever Rate it is sent.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mpris/facts.h"
#include "platform/window_system.h"

namespace mpris {

struct BusPlayer;

// A name owned by a proxy that shows whichever player was last active (playerctl's
// playerctld): its deck would show that player's song while its faders moved nothing.
bool isMirroringProxy(std::string_view busName);

// Whether the player plays at other rates than normal: a player without Rate properties, or
// with MinimumRate and MaximumRate both 1, keeps its speed.
bool changesSpeed(const PlayerFacts& facts);

// "Rhythmbox cannot change its speed: the pitch fader does nothing for this deck".
std::string fixedSpeedMessage(const std::string& identity);

// What the decks' players cannot do with the pitch fader: each player found to keep its speed
// is said once, when it first plays on a deck.
class FixedSpeedNotices {
 public:
  explicit FixedSpeedNotices(std::function<void(const std::string&)> say) : say_(std::move(say)) {}

  // Looks at the players of deck 1 and deck 2 (windows, 0 for none) among those found.
  void look(const std::vector<std::unique_ptr<BusPlayer>>& everyPlayer,
            const std::array<platform::WindowHandle, 2>& decks);
  // The message for each deck's player that keeps its speed; empty for one that does not.
  const std::array<std::string, 2>& deckLines() const { return deckLines_; }

 private:
  std::function<void(const std::string&)> say_;
  std::set<int> said_;  // the players' numbers
  std::array<std::string, 2> deckLines_;
};

}  // namespace mpris
