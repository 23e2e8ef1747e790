// The MPRIS studio: the real players on the session bus as the console's player windows, and a
// card whose values they follow, all on the console's thread; the mix on the sound server,
// whose link runs on a thread of its own.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mpris/bus.h"
#include "mpris/bus_watch.h"
#include "mpris/player_card.h"
#include "mpris/player_kinds.h"
#include "mpris/player_windows.h"
#include "sim/studio_options.h"
#include "sim/trace.h"
#include "soundserver/server.h"
#include "studio/studio_view.h"

namespace mpris {

// What to start for the console to have two players: mpv with its MPRIS script, the lines to
// type.
const std::vector<std::string>& startHintLines();

// A player's Rate and Volume as the studio window shows them: "rate 1.25 vol 0.80".
std::string rateAndVolumeText(double rate, double volume);

// A row of the studio window: a player and its label.
struct ShownPlayer {
  const BusPlayer* player = nullptr;
  std::string name;  // "Deck 1", "Deck 2", or "Player N" in the studio's (the trace's) numbering
};

// What the studio window shows of `everyPlayer` (all found, in the order found): the players of
// deck 1 and deck 2 first, labelled so, a closed one too, so that a deck whose player quit says
// so; then the other players on the bus now, newest first.
std::vector<ShownPlayer> shownPlayers(const std::vector<std::unique_ptr<BusPlayer>>& everyPlayer,
                                      platform::WindowHandle deck1, platform::WindowHandle deck2);

class Studio final : public studio::StudioView {
 public:
  // Takes the trace options and the mix; throws sim::OptionError when the trace file cannot be
  // written or an output named is not on the sound server, and sdbus::Error when there is no
  // session bus. Without a sound server the players' Volume mixes, and `say` is told so; it is
  // told once of each deck's player that keeps its speed too, and at the start what to start
  // when the bus has fewer than two players.
  Studio(const sim::StudioOptions& options, const std::function<void(const std::string&)>& say);
  Studio(const Studio&) = delete;
  Studio& operator=(const Studio&) = delete;

  platform::WindowSystem& windows() { return windows_; }
  platform::DriverSystem& driver() { return card_; }
  // The card follows the console's choice of players for deck 1 and deck 2.
  void followDecks(const platform::WindowHandle& deck1, const platform::WindowHandle& deck2) {
    card_.followDecks(deck1, deck2);
    decks_ = {&deck1, &deck2};
  }
  // The track the player in `window` plays, as its xesam:url; empty for none.
  std::string trackUrl(platform::WindowHandle window) const;
  // Traces the tempo detected from that track as the console takes it:
  // {"player":2,"tempo":"128.000"}.
  void traceTempo(platform::WindowHandle window, double bpm);
  // The master's level before the console first moves it: its knob's start place.
  void setStartMaster(int steps) { card_.setStartMaster(steps); }
  void setStartMonitor(int steps) { card_.setStartMonitor(steps); }
  // Takes in what arrived on the bus, hands the players' answers to the console, then brings
  // the decks' players to the card's values; the host's loop calls it each time it wakes.
  void wake();
  // Has the host's loop woken (`wakeHost`, from another thread) whenever something arrives on
  // the bus, from now until the studio ends.
  void watchBus(std::function<void()> wakeHost);

  std::string caption() const override { return "MPRIS players"; }
  // The players as shownPlayers() orders them, each "playing", "paused", "stopped", "not
  // answering" or "closed", with its Rate and Volume as it last told them.
  studio::PlayerLine player(int n) const override;
  const sim::Card& card() const override { return card_.card(); }
  bool showsDeckNotes() const override { return true; }
  // Each deck's player that keeps its speed, said.
  std::array<std::string, 2> deckNotes() const override { return speedNotices_.deckLines(); }
  int routingRows() const override;
  std::vector<std::string> routingLines() const override;
  std::string droppedLine() const override;
  // startHintLines() while fewer than two players are on the bus.
  std::vector<std::string> startHint() const override;

 private:
  // The decks' players' windows, 0 for none.
  std::array<platform::WindowHandle, 2> deckWindows() const;
  std::string deckRoutingLine(int deck, const soundserver::DeckRouting& routing,
                              soundserver::MonitorOutput monitor) const;

  sim::Trace trace_;
  Bus bus_;
  PlayerWindows windows_;
  bool playersMix_ = false;  // --mix players
  std::unique_ptr<soundserver::Server> server_;
  PlayerCard card_;
  std::array<const platform::WindowHandle*, 2> decks_{};
  std::unique_ptr<BusWatch> watch_;
  FixedSpeedNotices speedNotices_;
};

}  // namespace mpris
