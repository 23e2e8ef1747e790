// The MPRIS studio.
#include "mpris/studio.h"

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

std::string Studio::trackUrl(platform::WindowHandle window) const {
  const BusPlayer* player = bus_.find(window);
  return player != nullptr ? player->facts.url : "";
}

void Studio::traceTempo(platform::WindowHandle window, double bpm) {
  const BusPlayer* player = bus_.find(window);
  if (player == nullptr) return;
  trace_.write({{"player", player->number}, {"tempo", base::formatFixed(bpm, 3, '.')}});
}

studio::PlayerLine Studio::player(int n) const {
  const auto& players = bus_.everyPlayer();
  if (n < 1 || n > static_cast<int>(players.size())) return {};
  const BusPlayer& player = *players[static_cast<std::size_t>(n - 1)];
  const PlayerFacts& facts = player.facts;
  return {windowTitle(trackNumber(facts.tracks, facts.trackId), facts.title), stateText(player),
          rateAndVolumeText(facts.rate, facts.volume)};
}

}  // namespace mpris
