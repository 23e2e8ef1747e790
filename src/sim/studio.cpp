// The simulated studio: its start, its players and its clock.
#include "sim/studio.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace sim {

// Members are built in the order the header declares them: the card takes a reference to the trace
// and the driver services one to the card, so that order must stay.
Studio::Studio(const StudioOptions& options)
    : card_(trace_, CardSettings{1, options.cardVersion}),
      drivers_(card_, options.cardPresent),
      playlist_(options.playlist),
      slowPlayers_(options.slowPlayers),
      scheduledMs_(options.playersAtMs) {
  if (!options.traceFile.empty() && !trace_.writeTo(options.traceFile)) {
    throw OptionError("cannot write the trace file \"" + options.traceFile + "\"");
  }
  trace_.setQueriesTraced(options.traceQueries);
  // Started bottom up so that player 1 ends on top.
  players_.resize(static_cast<std::size_t>(options.players));
  // Both lists get their full size first because the loop fills them from the last index down;
  // player n sits at index n - 1.
  playerWindows_.resize(players_.size());
  for (int n = options.players; n >= 1; --n) {
    const auto index = static_cast<std::size_t>(n - 1);
    players_[index] = std::make_unique<Player>(n, playlist_.value_or(builtInPlaylist(n)), trace_);
    slowDown(*players_[index]);
    playerWindows_[index] = desktop_.addPlayerWindow(*players_[index]);
  }
  // With the latest time first, the next one due is at the back and can be popped cheaply.
  std::sort(scheduledMs_.begin(), scheduledMs_.end(), std::greater<>());
  addDuePlayers();
  desktop_.setDroppedLineSink([this](int player, const std::string& line) {
    trace_.write({{"player", player}, {"dropped", line}});
    if (droppedSink_) droppedSink_(desktop_.droppedLines().back());
  });
}

Player& Studio::addPlayer() {
  const int number = playerCount() + 1;
  return addPlayer(playlist_.value_or(builtInPlaylist(number)));
}

Player& Studio::addPlayer(Playlist playlist) {
  // The desktop keeps a pointer to each player, so players live behind unique_ptr: their addresses
  // hold when this vector grows.
  players_.push_back(std::make_unique<Player>(playerCount() + 1, std::move(playlist), trace_));
  slowDown(*players_.back());
  playerWindows_.push_back(desktop_.addPlayerWindow(*players_.back()));
  return *players_.back();
}

// Also applied to players added later, so the options can name a number that does not exist at the
// start. If a number is listed twice, the last delay counts.
void Studio::slowDown(Player& player) const {
  for (const StudioOptions::SlowPlayer& slow : slowPlayers_) {
    if (slow.number == player.number()) player.setAnswerDelay(slow.delayMs);
  }
}

platform::WindowHandle Studio::addWindow(const std::string& className, const std::string& title) {
  return desktop_.addWindow(className, title);
}

std::size_t Studio::indexOf(int n) const {
  if (n < 1 || n > playerCount()) throw std::out_of_range("no player " + std::to_string(n));
  return static_cast<std::size_t>(n - 1);
}

Player& Studio::player(int n) {
  return *players_[indexOf(n)];
}

const Player& Studio::player(int n) const {
  return *players_[indexOf(n)];
}

platform::WindowHandle Studio::playerWindow(int n) const {
  return playerWindows_[indexOf(n)];
}

void Studio::advance(long long ms) {
  // A negative `ms` counts as 0, so the clock never runs back.
  const long long end = nowMs_ + std::max(ms, 0LL);
  while (!scheduledMs_.empty() && scheduledMs_.back() <= end) {
    // The time is split at each arrival: advance(1000) from 0 with a player due at 300 runs 300,
    // adds it, then runs 700, so the newcomer plays only its own 700.
    run(scheduledMs_.back() - nowMs_);
    addDuePlayers();
  }
  run(end - nowMs_);
  // Delivered once, after the whole stretch, so answers report the state at its end.
  desktop_.deliver(nowMs_);
}

void Studio::run(long long ms) {
  if (ms <= 0) return;
  for (const auto& player : players_) {
    if (!player->closed()) {
      // The rate is read once per stretch and holds for all of it.
      player->advance(static_cast<long double>(ms), card_.rateFactor(player->number() - 1));
    }
  }
  nowMs_ += ms;
}

void Studio::addDuePlayers() {
  // One player is added per entry, so equal times bring several players at once.
  while (!scheduledMs_.empty() && scheduledMs_.back() <= nowMs_) {
    scheduledMs_.pop_back();
    addPlayer();
  }
}

}  // namespace sim
