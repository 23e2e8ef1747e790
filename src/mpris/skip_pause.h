// The pause a skip leaves a player in, made to hold. A Winamp skipped out of a pause is paused at
// the new song's start; a player is sent Pause for it right after Next, and Strawberry,
// Clementine and Rhythmbox ignore a pause that comes so soon, then start the new song. For a
// while after the skip, a player that reports playing is paused again, until the DJ commands
// it otherwise.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace mpris {

struct BusPlayer;

class SkipPauses {
 public:
  using Clock = std::chrono::steady_clock;
  // How long after the skip a player that plays is paused, and how often at most.
  static constexpr auto Watch = std::chrono::seconds(2);
  static constexpr auto Repeat = std::chrono::milliseconds(250);

  // `pause` puts a Pause in the player's queue of calls.
  explicit SkipPauses(std::function<void(BusPlayer&)> pause) : pause_(std::move(pause)) {}

  // The skip's pause was sent to the player.
  void skipped(const BusPlayer& player, Clock::time_point now);
  // Whether the player is watched: a skip left it paused a moment ago, and no command since.
  bool watching(const BusPlayer& player, Clock::time_point now) const;
  // The DJ commanded the player's song or play state: it plays or pauses as that command has it.
  void commanded(const BusPlayer& player);
  // Pauses each player watched that reports playing; the watch ends after its while.
  void look(const std::vector<std::unique_ptr<BusPlayer>>& everyPlayer, Clock::time_point now);

 private:
  struct Watched {
    Clock::time_point until;
    Clock::time_point nextPause;
  };

  std::function<void(BusPlayer&)> pause_;
  std::map<int, Watched> watched_;  // by the players' numbers
};

}  // namespace mpris
