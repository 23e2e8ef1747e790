// The sound server's link: the players' streams onto their decks' outputs and back, and the
// gains of the decks' paths.
#include "soundserver/link.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace soundserver {
namespace {

// Turns the sound server's news about streams into moves and volumes. inputEvent asks for the
// details of a stream that is new or has changed, and takeInput sorts the answer: a deck path's
// own stream gets its gain through applyGains, while an application's stream is recorded in
// streams_ and handed to route. route matches the stream's process id with the decks' wishes and
// moves it onto a deck's sink, or back through moveBack. setDecks runs the same steps again after
// a change of wishes; it and routing take the link's lock, since they read or write the state the
// answers work on.
std::optional<std::uint32_t> processOf(const pa_proplist* list) {
  const char* text = pa_proplist_gets(list, PA_PROP_APPLICATION_PROCESS_ID);
  if (text == nullptr) return std::nullopt;
  std::uint32_t process = 0;
  const std::string_view view(text);
  const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), process);
  // The whole text must be a number that fits: "4711" gives 4711, while "4711x", an empty text or
  // a value beyond 32 bits gives no process.
  if (error != std::errc{} || end != view.data() + view.size()) return std::nullopt;
  return process;
}

// Whether a path's stream plays at the gain last set on it, within what the server's own
// conversions of a volume change.
bool playsAt(const pa_cvolume& volume, std::optional<double> gain) {
  constexpr pa_volume_t Slack = 4;
  if (!gain) return false;
  const pa_volume_t wanted = pa_sw_volume_from_linear(*gain);
  const pa_volume_t now = pa_cvolume_max(&volume);
  return (now > wanted ? now - wanted : wanted - now) <= Slack;
}

}  // namespace

void Server::Link::serverEvent(pa_subscription_event_type_t type, std::uint32_t index) {
  if (phase_ == Phase::Closed || context_ == nullptr) return;
  const auto kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
  if ((type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) == PA_SUBSCRIPTION_EVENT_MODULE) {
    if (kind == PA_SUBSCRIPTION_EVENT_REMOVE) rebuildDroppedPath(index);
    return;
  }
  if (kind == PA_SUBSCRIPTION_EVENT_REMOVE) {
    forgetInput(index);
    return;
  }
  lookAtInputs(index);
}

void Server::Link::forgetInput(std::uint32_t index) {
  streams_.erase(index);
  for (DeckState& deck : decks_) {
    for (PathState& path : deck.paths) {
      if (path.input == index) {
        path = PathState{path.module, PA_INVALID_INDEX, 0, {}, false, path.rebuilds};
      }
    }
  }
}

// One stream (`index`), or all of them (PA_INVALID_INDEX), taken as the server tells them.
void Server::Link::lookAtInputs(std::uint32_t index) {
  auto* reply = replies_.add<ListReply<pa_sink_input_info>>(
      nullptr, [this](const pa_sink_input_info& info) { takeInput(info); });
  pa_operation* asked =
      index == PA_INVALID_INDEX
          ? pa_context_get_sink_input_info_list(context_, Replies::list<pa_sink_input_info>, reply)
          : pa_context_get_sink_input_info(context_, index, Replies::list<pa_sink_input_info>,
                                           reply);
  replies_.sent(asked, reply);
}

void Server::Link::takeInput(const pa_sink_input_info& info) {
  // At the close the paths are muted on their way out, and stay so.
  if (phase_ == Phase::Closing || phase_ == Phase::Closed || phase_ == Phase::Lost) return;
  if (takePathInput(info) || isConsoleModule(info.owner_module)) return;
  // A module's own stream (another loopback, a combined output) is the user's plumbing.
  if (info.client == PA_INVALID_INDEX) return;
  Stream& stream = streams_[info.index];
  stream.process = processOf(info.proplist);
  stream.sink = info.sink;
  if (!isDeckSink(info.sink)) stream.origin = info.sink;
  if (phase_ == Phase::Ready) route(info.index, stream);
}

// A path's own stream: its gain is set as soon as it is known, and set again when the stream
// plays at another or is muted (a server that restores a stream's last volume and mute, as
// PipeWire's session manager does: it may bring back the mute the last console's close put on
// its paths; or a user's mixer); the deck's player is moved onto the deck only once both paths
// play at their gains.
bool Server::Link::takePathInput(const pa_sink_input_info& info) {
  if (info.owner_module == PA_INVALID_INDEX) return false;
  for (std::size_t deck = 0; deck < decks_.size(); ++deck) {
    for (PathState& path : decks_[deck].paths) {
      if (path.module != info.owner_module) continue;
      if (path.input != info.index || info.mute != 0 || !playsAt(info.volume, path.applied)) {
        path.applied.reset();
      }
      path.input = info.index;
      path.channels = info.volume.channels;
      path.muted = info.mute != 0;
      applyGains(deck);
      routeAll();
      return true;
    }
  }
  return false;
}

bool Server::Link::isConsoleModule(std::uint32_t module) const {
  if (module == PA_INVALID_INDEX) return false;
  for (const DeckState& deck : decks_) {
    if (deck.module == module) return true;
    for (const PathState& path : deck.paths) {
      if (path.module == module) return true;
    }
  }
  return std::find(splitModules_.begin(), splitModules_.end(), module) != splitModules_.end();
}

bool Server::Link::isDeckSink(std::uint32_t sink) const {
  return sink != PA_INVALID_INDEX &&
         std::any_of(decks_.begin(), decks_.end(),
                     [sink](const DeckState& deck) { return deck.sink == sink; });
}

bool Server::Link::deckReady(std::size_t deck) const {
  const DeckState& state = decks_[deck];
  if (state.sink == PA_INVALID_INDEX) return false;
  // A path without a module does not hold the deck up; one with a module counts once its gain has
  // been sent.
  return std::all_of(state.paths.begin(), state.paths.end(), [](const PathState& path) {
    return path.module == PA_INVALID_INDEX ? true : path.applied.has_value();
  });
}

void Server::Link::applyGains(std::size_t deck) {
  const std::array<double, 2> gains = {wishes_[deck].gains.master, wishes_[deck].gains.monitor};
  for (std::size_t p = 0; p < gains.size(); ++p) {
    PathState& path = decks_[deck].paths[p];
    if (path.input == PA_INVALID_INDEX || path.applied == gains[p]) continue;
    pa_cvolume volume;
    pa_cvolume_set(&volume, path.channels, pa_sw_volume_from_linear(gains[p]));
    // A request refused is tried again at the next change, or with the next connection.
    if (path.muted &&
        Replies::sent(pa_context_set_sink_input_mute(context_, path.input, 0, nullptr, nullptr))) {
      path.muted = false;
    }
    if (Replies::sent(
            pa_context_set_sink_input_volume(context_, path.input, &volume, nullptr, nullptr))) {
      path.applied = gains[p];
    }
  }
}

void Server::Link::routeAll() {
  if (phase_ != Phase::Ready) return;
  for (auto& [index, stream] : streams_) route(index, stream);
}

// A deck's player's streams go onto the deck's output; an application's stream no deck wants
// (a player no deck has any more, one the server put there by itself) goes back to where it
// came from, or to the default output.
void Server::Link::route(std::uint32_t index, Stream& stream) {
  for (std::size_t deck = 0; deck < decks_.size(); ++deck) {
    if (!stream.process || wishes_[deck].playerProcess != stream.process) continue;
    const std::uint32_t sink = decks_[deck].sink;
    if (!deckReady(deck)) return;
    if (stream.sink != sink && Replies::sent(pa_context_move_sink_input_by_index(
                                   context_, index, sink, nullptr, nullptr))) {
      stream.sink = sink;
    }
    return;
  }
  if (isDeckSink(stream.sink)) moveBack(index, stream);
}

void Server::Link::moveBack(std::uint32_t index, const Stream& stream) {
  auto* reply = closingReply();
  pa_operation* moved = stream.origin != PA_INVALID_INDEX
                            ? pa_context_move_sink_input_by_index(context_, index, stream.origin,
                                                                  Replies::success, reply)
                            : pa_context_move_sink_input_by_name(
                                  context_, index, defaultSink_.c_str(), Replies::success, reply);
  replies_.sent(moved, reply);
}

// An answer the close waits for.
SuccessReply* Server::Link::closingReply() {
  ++closing_;
  return replies_.add<SuccessReply>(nullptr, [this](bool) {
    --closing_;
    pa_threaded_mainloop_signal(loop_, 0);
  });
}

void Server::Link::setDecks(const std::array<DeckWish, 2>& wishes) {
  const LoopLock lock(loop_);
  if (wishes == wishes_) return;
  wishes_ = wishes;
  if (context_ == nullptr || phase_ == Phase::Closing || phase_ == Phase::Closed) return;
  for (std::size_t deck = 0; deck < decks_.size(); ++deck) applyGains(deck);
  routeAll();
}

Routing Server::Link::routing() const {
  Routing routing;
  const LoopLock lock(loop_);
  routing.connected = phase_ == Phase::Ready;
  routing.monitor = outputs_.monitor;
  routing.masterOutput = masterSink();
  if (outputs_.monitor != MonitorOutput::None) routing.monitorOutput = monitorPathSink();
  for (std::size_t deck = 0; deck < decks_.size(); ++deck) {
    DeckRouting& shown = routing.decks[deck];
    shown.sink = deckSinkName(static_cast<int>(deck));
    shown.playerProcess = wishes_[deck].playerProcess;
    shown.gains = wishes_[deck].gains;
    for (const auto& [index, stream] : streams_) {
      if (stream.sink == decks_[deck].sink && decks_[deck].sink != PA_INVALID_INDEX) {
        ++shown.streams;
      }
    }
  }
  return routing;
}

}  // namespace soundserver
