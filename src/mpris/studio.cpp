// The MPRIS studio.
#include "mpris/studio.h"

#include <algorithm>
#include <utility>

#include "base/numbers.h"
#include "mpris/requests.h"

namespace mpris {
namespace {

sim::Trace& opened(sim::Trace& trace, const sim::StudioOptions& options) {
  if (!options.traceFile.empty() && !trace.writeTo(options.traceFile)) {
    throw sim::OptionError("cannot write the trace file \"" + options.traceFile + "\"");
  }
  trace.setQueriesTraced(options.traceQueries);
  return trace;
}

std::string stateText(const BusPlayer& player) {
  if (!player.present) return "closed";
  if (!player.answering) return "not answering";
  const std::string& status = player.facts.playbackStatus;
  if (status == "Playing") return "playing";
  if (status == "Paused") return "paused";
  return "stopped";
}

}  // namespace

std::string rateAndVolumeText(double rate, double volume) {
  return "rate " + base::formatFixed(rate, 2, '.') + " vol " + base::formatFixed(volume, 2, '.');
}

Studio::Studio(const sim::StudioOptions& options)
    : bus_(opened(trace_, options)), windows_(bus_, trace_), card_(bus_, trace_) {}

void Studio::wake() {
  bus_.process();
  card_.sync();
}

std::vector<ShownPlayer> shownPlayers(const std::vector<std::unique_ptr<BusPlayer>>& everyPlayer,
                                      platform::WindowHandle deck1, platform::WindowHandle deck2) {
  std::vector<ShownPlayer> shown;
  for (const auto& [window, name] : {std::pair{deck1, "Deck 1"}, std::pair{deck2, "Deck 2"}}) {
    for (const auto& player : everyPlayer) {
      if (window != 0 && player->window == window) shown.push_back({player.get(), name});
    }
  }
  std::vector<const BusPlayer*> others;
  for (const auto& player : everyPlayer) {
    if (player->present && player->window != deck1 && player->window != deck2)
      others.push_back(player.get());
  }
  std::sort(others.begin(), others.end(), [](const BusPlayer* a, const BusPlayer* b) {
    return a->connectionOrder > b->connectionOrder;
  });
  for (const BusPlayer* player : others)
    shown.push_back({player, "Player " + std::to_string(player->number)});
  return shown;
}

studio::PlayerLine Studio::player(int n) const {
  const platform::WindowHandle deck1 = decks_[0] != nullptr ? *decks_[0] : 0;
  const platform::WindowHandle deck2 = decks_[1] != nullptr ? *decks_[1] : 0;
  const std::vector<ShownPlayer> shown = shownPlayers(bus_.everyPlayer(), deck1, deck2);
  if (n < 1 || n > static_cast<int>(shown.size())) return {};
  const ShownPlayer& row = shown[static_cast<std::size_t>(n - 1)];
  const BusPlayer& player = *row.player;
  const PlayerFacts& facts = player.facts;
  return {
      row.name,
      windowTitle(trackNumber(facts.tracks, facts.trackId), songTitle(facts.artist, facts.title)),
      stateText(player), rateAndVolumeText(facts.rate, facts.volume)};
}

}  // namespace mpris
