// The MPRIS studio.
#include "mpris/studio.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/numbers.h"
#include "mpris/requests.h"

namespace mpris {
namespace {

// Runs while bus_'s constructor argument is evaluated, so the trace file is open and the query
// setting made before the bus receives the trace. A file that cannot be written ends the studio's
// construction with an OptionError.
sim::Trace& opened(sim::Trace& trace, const sim::StudioOptions& options) {
  if (!options.traceFile.empty() && !trace.writeTo(options.traceFile)) {
    throw sim::OptionError("cannot write the trace file \"" + options.traceFile + "\"");
  }
  trace.setQueriesTraced(options.traceQueries);
  return trace;
}

// The order decides: a player that left is "closed" whatever its last facts say, and one that does
// not answer hides its last status. `answering` is the window queue's view, a call waiting 100 ms
// or longer, beside the player's own flag. A status other than the two named, an empty one
// included, reads "stopped".
std::string stateText(const BusPlayer& player, bool answering) {
  if (!player.present) return "closed";
  if (!player.answering || !answering) return "not answering";
  const std::string& status = player.facts.playbackStatus;
  if (status == "Playing") return "playing";
  if (status == "Paused") return "paused";
  return "stopped";
}

soundserver::Outputs outputsOf(const sim::StudioOptions& options) {
  soundserver::Outputs outputs;
  outputs.master = options.masterOutput;
  // "split" is taken as a mode, so a sink of that very name cannot be chosen here. An empty option
  // leaves the monitor at its default.
  if (options.monitorOutput == "split") {
    outputs.monitor = soundserver::MonitorOutput::Split;
  } else if (!options.monitorOutput.empty()) {
    outputs.monitor = soundserver::MonitorOutput::Sink;
    outputs.monitorSink = options.monitorOutput;
  }
  return outputs;
}

// The mix on the sound server when one answers; without one the players' Volume mixes,
// unless an output was named, which only the server has.
std::unique_ptr<soundserver::Server> serverFor(const sim::StudioOptions& options,
                                               const std::function<void(const std::string&)>& say) {
  // A null server stands for mixing through the players' Volume from here on; playersMix_ keeps
  // whether that was asked for or was the fallback.
  if (options.mix == sim::StudioOptions::Mix::Players) return nullptr;
  try {
    return std::make_unique<soundserver::Server>(outputsOf(options), say);
  } catch (const soundserver::NoServerError& error) {
    if (!options.masterOutput.empty() || !options.monitorOutput.empty()) {
      throw sim::OptionError(
          std::string(error.what()) +
          ": --master-output and --monitor-output name outputs of the sound server");
    }
    say(std::string(error.what()) + ": the decks are mixed through the players' Volume");
    return nullptr;
  } catch (const soundserver::ServerError& error) {
    // Only a missing server leads to the fallback; this error stops the start with its own text.
    throw sim::OptionError(error.what());
  }
}

// A path's gain as the studio window shows it: "-7.5 dB", "silent".
std::string gainText(double gain) {
  // Tested first because the logarithm of 0 is minus infinity and that of a negative gain is not a
  // number. A gain of 0.5 gives 20 * log10(0.5), shown as "-6.0 dB".
  if (gain <= 0) return "silent";
  return base::formatFixed(20 * std::log10(gain), 1, '.') + " dB";
}

}  // namespace

std::string rateAndVolumeText(double rate, double volume) {
  return "rate " + base::formatFixed(rate, 2, '.') + " vol " + base::formatFixed(volume, 2, '.');
}

// The members lean on one another: windows_ and card_ take bus_ and trace_, and card_ gets a plain
// pointer to the server that server_ owns, null when the players' Volume mixes. C++ initialises
// them in the order the class declares them, not the order of this list, so moving a declaration
// can hand out a member not yet built.
Studio::Studio(const sim::StudioOptions& options,
               const std::function<void(const std::string&)>& say)
    : bus_(opened(trace_, options)),
      windows_(bus_, trace_),
      playersMix_(options.mix == sim::StudioOptions::Mix::Players),
      server_(serverFor(options, say)),
      card_(bus_, trace_, server_.get()),
      speedNotices_(say) {
  // Too few players is no failure: the hint is said once and the studio runs on.
  if (bus_.present().size() >= 2) return;
  std::string hint;
  for (const std::string& line : startHintLines()) hint += (hint.empty() ? "" : "\n  ") + line;
  say(hint);
}

const std::vector<std::string>& startHintLines() {
  static const std::vector<std::string> lines = {
      "Fewer than two players on the session bus: start two, for example mpv with mpv-mpris:",
      "mpv --idle=yes --pause --loop-playlist=inf --audio-pitch-correction=no a.mp3 b.mp3 &",
      "mpv --idle=yes --pause --loop-playlist=inf --audio-pitch-correction=no c.mp3 d.mp3 &",
      "The player started last is deck 1; the console keeps looking until there are two."};
  return lines;
}

// Counts the players anew at each call, so the hint goes away once a second one is present and
// returns if one leaves.
std::vector<std::string> Studio::startHint() const {
  if (bus_.present().size() >= 2) return {};
  return startHintLines();
}

// The order matters: process() takes in the replies, handOver() passes the answers they made to
// the console, and only then are skip pauses held. So a command the console sends from within an
// answer has already ended its player's hold, and the facts looked at are the newest.
void Studio::wake() {
  bus_.process();
  windows_.handOver();
  windows_.holdSkipPauses();
  card_.sync();
  speedNotices_.look(bus_.everyPlayer(), deckWindows());
  // There is no watch until watchBus() is called; wake() does its other work without one.
  if (watch_) watch_->rearm();
}

void Studio::watchBus(std::function<void()> wakeHost) {
  // On a second call the new watch is built before the old one is destroyed.
  watch_ = std::make_unique<BusWatch>(bus_.fd(), std::move(wakeHost));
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

// The decks' players come first, then the others, the latest connection first. A deck's player is
// listed even after it left the bus, so that its row can say "closed"; the others must be present.
// The result points into everyPlayer and must not outlive those players.
std::vector<ShownPlayer> shownPlayers(const std::vector<std::unique_ptr<BusPlayer>>& everyPlayer,
                                      platform::WindowHandle deck1, platform::WindowHandle deck2) {
  std::vector<ShownPlayer> shown;
  for (const auto& [window, name] : {std::pair{deck1, "Deck 1"}, std::pair{deck2, "Deck 2"}}) {
    for (const auto& player : everyPlayer) {
      // Handle 0 means a deck without a window and matches nothing. One window on both decks gives
      // two rows.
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

// The handles are read through the pointers at each call, so a deck's change of window shows
// without the studio being told.
std::array<platform::WindowHandle, 2> Studio::deckWindows() const {
  return {decks_[0] != nullptr ? *decks_[0] : 0, decks_[1] != nullptr ? *decks_[1] : 0};
}

// Rows count from 1, and a number outside the list gives an empty line. The list is built anew
// each time, so the same n can mean another player once one joins or leaves.
studio::PlayerLine Studio::player(int n) const {
  const auto [deck1, deck2] = deckWindows();
  const std::vector<ShownPlayer> shown = shownPlayers(bus_.everyPlayer(), deck1, deck2);
  if (n < 1 || n > static_cast<int>(shown.size())) return {};
  const ShownPlayer& row = shown[static_cast<std::size_t>(n - 1)];
  const BusPlayer& player = *row.player;
  const PlayerFacts& facts = player.facts;
  return {
      row.name,
      windowTitle(trackNumber(facts.tracks, facts.trackId), songTitle(facts.artist, facts.title)),
      stateText(player, windows_.answering(player)), rateAndVolumeText(facts.rate, facts.volume)};
}

}  // namespace mpris

namespace mpris {

std::string Studio::droppedLine() const {
  const std::vector<std::string>& lines = windows_.droppedLines();
  return lines.empty() ? "" : lines.back();
}

// The sound server's state, its outputs, and a line per deck.
int Studio::routingRows() const {
  // Must match the number of lines routingLines() returns in either case.
  return server_ ? 4 : 1;
}

std::vector<std::string> Studio::routingLines() const {
  if (!server_) {
    return {playersMix_ ? "Mix: the players' Volume (--mix players)"
                        : "Mix: the players' Volume (no sound server answered)"};
  }
  // Fetched once, so that all four lines describe the same state.
  const soundserver::Routing routing = server_->routing();
  std::string outputs = "Outputs: master " + routing.masterOutput;
  switch (routing.monitor) {
    case soundserver::MonitorOutput::None: outputs += ", no monitor (no --monitor-output)"; break;
    case soundserver::MonitorOutput::Sink: outputs += ", monitor " + routing.monitorOutput; break;
    case soundserver::MonitorOutput::Split:
      outputs += " split: monitor on the left, master on the right";
      break;
  }
  return {std::string("Sound server: ") +
              (routing.connected ? "mixing" : "gone, reconnecting when it returns"),
          outputs, deckRoutingLine(1, routing.decks[0], routing.monitor),
          deckRoutingLine(2, routing.decks[1], routing.monitor)};
}

// "Deck 1: player 2, 1 stream on corvane_deck1; master -9.5 dB, monitor silent".
std::string Studio::deckRoutingLine(int deck, const soundserver::DeckRouting& routing,
                                    soundserver::MonitorOutput monitor) const {
  std::string player = "no player";
  for (const auto& candidate : bus_.everyPlayer()) {
    // The deck's process must be known first; otherwise an unset one would match a player whose
    // process is unset too. If several players share the process, the last in the list is named.
    if (candidate->present && routing.playerProcess &&
        candidate->processId == routing.playerProcess) {
      player = "player " + std::to_string(candidate->number);
    }
  }
  std::string line = "Deck " + std::to_string(deck) + ": " + player + ", " +
                     std::to_string(routing.streams) +
                     (routing.streams == 1 ? " stream on " : " streams on ") + routing.sink +
                     "; master " + gainText(routing.gains.master);
  if (monitor != soundserver::MonitorOutput::None) {
    line += ", monitor " + gainText(routing.gains.monitor);
  }
  return line;
}

}  // namespace mpris
