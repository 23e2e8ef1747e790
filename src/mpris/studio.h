// The MPRIS studio: the real players on the session bus as the console's player windows, and a
// card whose values they follow, all on the console's thread.
#pragma once

#include "mpris/bus.h"
#include "mpris/player_card.h"
#include "mpris/player_windows.h"
#include "sim/studio_options.h"
#include "sim/trace.h"
#include "studio/studio_view.h"

namespace mpris {

// A player's Rate and Volume as the studio window shows them: "rate 1.25 vol 0.80".
std::string rateAndVolumeText(double rate, double volume);

class Studio final : public studio::StudioView {
 public:
  // Takes the trace options; throws sim::OptionError when the trace file cannot be written and
  // sdbus::Error when there is no session bus.
  explicit Studio(const sim::StudioOptions& options);
  Studio(const Studio&) = delete;
  Studio& operator=(const Studio&) = delete;

  platform::WindowSystem& windows() { return windows_; }
  platform::DriverSystem& driver() { return card_; }
  // The card follows the console's choice of players for deck 1 and deck 2.
  void followDecks(const platform::WindowHandle& deck1, const platform::WindowHandle& deck2) {
    card_.followDecks(deck1, deck2);
  }
  // The track the player in `window` plays, as its xesam:url; empty for none.
  std::string trackUrl(platform::WindowHandle window) const;
  // Traces the tempo detected from that track as the console takes it:
  // {"player":2,"tempo":"128.000"}.
  void traceTempo(platform::WindowHandle window, double bpm);
  // Takes in what arrived on the bus, then brings the decks' players to the card's values;
  // the host's loop calls it each time it wakes.
  void wake();

  std::string caption() const override { return "MPRIS players"; }
  // The players in the order found, each "playing", "paused", "stopped", "not answering" or
  // "closed", with its Rate and Volume as it last told them.
  studio::PlayerLine player(int n) const override;
  const sim::Card& card() const override { return card_.card(); }

 private:
  sim::Trace trace_;
  Bus bus_;
  PlayerWindows windows_;
  PlayerCard card_;
};

}  // namespace mpris
