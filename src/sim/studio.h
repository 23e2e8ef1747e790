// The simulated studio: a desktop with players, a sound card behind its driver, one trace and
// one clock that runs them all.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/driver_system.h"
#include "platform/window_system.h"
#include "sim/card.h"
#include "sim/desktop.h"
#include "sim/driver_services.h"
#include "sim/player.h"
#include "sim/studio_options.h"
#include "sim/trace.h"

namespace sim {

class Studio {
 public:
  // Starts the players the options ask for with player 1 on top of the z-order, so that
  // deck 1 (channel 0) finds player 1. Throws OptionError when the trace file cannot be written.
  explicit Studio(const StudioOptions& options = {});
  Studio(const Studio&) = delete;
  Studio& operator=(const Studio&) = delete;

  platform::WindowSystem& windows() { return desktop_; }
  platform::DriverSystem& driver() { return drivers_; }
  Desktop& desktop() { return desktop_; }
  DriverServices& drivers() { return drivers_; }
  Card& card() { return card_; }
  const Card& card() const { return card_; }
  Heap16& heap() { return drivers_.heap(); }
  const Heap16& heap() const { return drivers_.heap(); }
  Trace& trace() { return trace_; }
  std::vector<std::string> traceLines() const { return trace_.lines(); }

  // A new player, its window above all others, with the studio's playlist (the file's, or
  // the built-in one for its number) or the one given.
  Player& addPlayer();
  Player& addPlayer(Playlist playlist);
  // A window of another program, above all others.
  platform::WindowHandle addWindow(const std::string& className, const std::string& title);

  // Player n in start order, 1-based.
  Player& player(int n);
  const Player& player(int n) const;
  int playerCount() const { return static_cast<int>(players_.size()); }
  platform::WindowHandle playerWindow(int n) const;

  // Runs the studio clock on: players play at the rate the card was last sent for their
  // channel (player k on channel k - 1), hangs run out, scheduled players appear on time; then
  // the players answer what they can of the messages sent to them (also for `ms` 0).
  void advance(long long ms);
  // Where the lines of the commands the console dropped go besides the trace
  // ({"player":1,"dropped":"Play was dropped: ..."}): the standard error stream, which gets
  // "player 1: Play was dropped: ...".
  void setDroppedLineSink(std::function<void(const std::string&)> sink) {
    droppedSink_ = std::move(sink);
  }
  long long nowMs() const { return nowMs_; }

 private:
  std::size_t indexOf(int n) const;
  // The option's delay, for a player the options name slow.
  void slowDown(Player& player) const;
  void run(long long ms);
  void addDuePlayers();

  Trace trace_;
  Card card_;
  DriverServices drivers_;
  Desktop desktop_;
  std::optional<Playlist> playlist_;
  std::vector<StudioOptions::SlowPlayer> slowPlayers_;
  std::vector<std::unique_ptr<Player>> players_;
  std::vector<platform::WindowHandle> playerWindows_;
  std::vector<long long> scheduledMs_;  // latest first
  long long nowMs_ = 0;
  std::function<void(const std::string&)> droppedSink_;
};

}  // namespace sim
