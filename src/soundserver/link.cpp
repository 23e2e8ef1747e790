// The sound server's link: the connection and its loss, the console's modules built on the
// server, and all of it taken away again at the close.
#include "soundserver/link.h"

#include <unistd.h>

#include <memory>

namespace soundserver {
namespace {

constexpr pa_usec_t ConnectWaitUs = 5 * PA_USEC_PER_SEC;
constexpr pa_usec_t CloseWaitUs = 3 * PA_USEC_PER_SEC;
constexpr pa_usec_t ReconnectEveryUs = PA_USEC_PER_SEC;
constexpr const char* ClientName = "Corvane";

timeval deadlineAfter(pa_usec_t bound) {
  timeval at{};
  pa_timeval_add(pa_gettimeofday(&at), bound);
  return at;
}

}  // namespace

// The process id ends up in the modules' properties. The loop is only allocated here; its thread
// begins in start(), so no callback runs before that.
Server::Link::Link(const Outputs& outputs, std::function<void(const std::string&)> say)
    : outputs_(outputs),
      modules_(static_cast<std::uint32_t>(getpid())),
      say_(std::move(say)),
      loop_(pa_threaded_mainloop_new()) {
  if (loop_ == nullptr) throw ServerError("cannot start the link to the sound server");
}

// close() stops the loop's thread, which must have ended before the loop is freed. After an
// earlier close() it returns at once.
Server::Link::~Link() {
  close();
  pa_threaded_mainloop_free(loop_);
}

// With the lock held, on the console's thread, while the loop runs: the loop's callbacks signal
// every change, and a time event signals the deadline, since the loop has no timed wait.
bool Server::Link::waitFor(const std::function<bool()>& done, const timeval& deadline) {
  struct Bound {
    pa_threaded_mainloop* loop;
    bool passed = false;
  } bound{loop_};
  pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
  pa_time_event* event = api->time_new(
      api, &deadline,
      [](pa_mainloop_api*, pa_time_event*, const timeval*, void* userdata) {
        auto* reached = static_cast<Bound*>(userdata);
        reached->passed = true;
        pa_threaded_mainloop_signal(reached->loop, 0);
      },
      &bound);
  while (!done() && !bound.passed) pa_threaded_mainloop_wait(loop_);
  api->time_free(event);
  return done();
}

void Server::Link::setPhase(Phase phase) {
  phase_ = phase;
  pa_threaded_mainloop_signal(loop_, 0);
}

void Server::Link::start() {
  std::string fatal;
  bool noServer = false;
  {
    const LoopLock lock(loop_);
    connect();
    if (pa_threaded_mainloop_start(loop_) < 0) {
      fatal_ = "cannot start the link to the sound server";
    } else if (!waitFor([this] { return !fatal_.empty() || phase_ == Phase::Ready; },
                        deadlineAfter(ConnectWaitUs))) {
      fatal_ = "the sound server did not answer in time";
    }
    started_ = true;
    fatal = fatal_;
    noServer = !answered_;
  }
  if (fatal.empty()) return;
  close();
  if (noServer) throw NoServerError(fatal);
  throw ServerError(fatal);
}

void Server::Link::connect() {
  setPhase(Phase::Connecting);
  context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), ClientName);
  pa_context_set_state_callback(
      context_, [](pa_context*, void* link) { static_cast<Link*>(link)->contextStateChanged(); },
      this);
  pa_context_set_subscribe_callback(
      context_,
      [](pa_context*, pa_subscription_event_type_t type, std::uint32_t index, void* link) {
        static_cast<Link*>(link)->serverEvent(type, index);
      },
      this);
  // A server of the desktop's is reached, never one started for the console. A connect that
  // fails at once may already have been lost through the state callback.
  if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) lost();
}

void Server::Link::contextStateChanged() {
  switch (pa_context_get_state(context_)) {
    case PA_CONTEXT_READY:
      answered_ = true;
      Replies::sent(
          pa_context_subscribe(context_,
                               static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK_INPUT |
                                                                   PA_SUBSCRIPTION_MASK_MODULE),
                               nullptr, nullptr));
      askServer();
      break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
      if (phase_ != Phase::Closing && phase_ != Phase::Closed) lost();
      break;
    default: break;
  }
}

// The one way a connection ends before the close, whoever notices first: only the first call
// for a connection acts. The players play on as the server leaves them; the console tries again
// every second and says so once.
void Server::Link::lost() {
  if (context_ == nullptr) return;
  const std::string why = pa_strerror(pa_context_errno(context_));
  if (!started_) {
    fatal_ = "no sound server answers (" + why + ")";
  } else if (!saidLost_) {
    say_("the sound server went away (" + why +
         "): the players play on as it left them, and the console reconnects when it returns");
    saidLost_ = true;
  }
  reconnectLater();
}

// Nothing of this connection is kept; after the start a new one is tried a second later.
void Server::Link::reconnectLater() {
  dropContext();
  decks_ = {};
  splitModules_.clear();
  streams_.clear();
  closing_ = 0;  // its answers never come
  setPhase(Phase::Lost);
  if (started_) scheduleReconnect();
}

void Server::Link::dropContext() {
  if (context_ == nullptr) return;
  pa_context_set_state_callback(context_, nullptr, nullptr);
  pa_context_set_subscribe_callback(context_, nullptr, nullptr);
  pa_context_disconnect(context_);
  replies_.dropContext(context_);
  context_ = nullptr;
}

void Server::Link::scheduleReconnect() {
  if (reconnect_ != nullptr) return;
  pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
  const timeval at = deadlineAfter(ReconnectEveryUs);
  reconnect_ = api->time_new(
      api, &at,
      [](pa_mainloop_api* loopApi, pa_time_event* event, const timeval*, void* userdata) {
        auto* link = static_cast<Link*>(userdata);
        loopApi->time_free(event);
        link->reconnect_ = nullptr;
        link->replies_.freeDroppedContexts();
        link->connect();
      },
      this);
}

void Server::Link::askServer() {
  auto* reply = replies_.add<ServerInfoReply>(nullptr, [this](const pa_server_info* info) {
    defaultSink_ =
        info != nullptr && info->default_sink_name != nullptr ? info->default_sink_name : "";
    checkOutputs();
  });
  replies_.sent(pa_context_get_server_info(context_, Replies::serverInfo, reply), reply);
}

// The outputs named on the command line must be there: at start it is a bad option; after an
// outage the server is not back for the console until they are (a server may answer before it
// has put its outputs back), and the console says so once and tries again every second.
void Server::Link::checkOutputs() {
  std::vector<std::string> named;
  if (!outputs_.master.empty()) named.push_back(outputs_.master);
  if (outputs_.monitor == MonitorOutput::Sink) named.push_back(outputs_.monitorSink);
  auto missing = std::make_shared<std::vector<std::string>>();
  auto group = replies_.group([this, missing] {
    for (const std::string& name : *missing) {
      const std::string problem = "the sound server has no output \"" + name +
                                  "\" (pactl list short sinks lists its outputs)";
      if (!started_) {
        fatal_ = problem;
        pa_threaded_mainloop_signal(loop_, 0);
        return;
      }
      if (!saidMissing_) say_(problem);
    }
    if (!missing->empty()) {
      saidMissing_ = true;
      reconnectLater();
      return;
    }
    clearLeftovers();
  });
  for (const std::string& name : named) {
    auto found = std::make_shared<bool>(false);
    auto* reply = replies_.add<ListReply<pa_sink_info>>(
        group, [found](const pa_sink_info&) { *found = true; },
        [missing, found, name] {
          if (!*found) missing->push_back(name);
        });
    replies_.sent(pa_context_get_sink_info_by_name(context_, name.c_str(),
                                                   Replies::list<pa_sink_info>, reply),
                  reply);
  }
}

// What a console killed earlier left: its modules, found by their names.
void Server::Link::clearLeftovers() {
  setPhase(Phase::Building);
  auto group = replies_.group([this] { build(); });
  auto* reply =
      replies_.add<ListReply<pa_module_info>>(group, [this, group](const pa_module_info& info) {
        if (info.argument == nullptr || !soundserver::isConsoleModule(info.argument)) return;
        auto* unloaded = replies_.add<SuccessReply>(group, [](bool) {});
        replies_.sent(pa_context_unload_module(context_, info.index, Replies::success, unloaded),
                      unloaded);
      });
  replies_.sent(pa_context_get_module_info_list(context_, Replies::list<pa_module_info>, reply),
                reply);
}

// Requests go out in the order of their dependencies: deck sinks, split sinks, then the paths that
// name them. The server takes them in that order, so no reply is awaited between them.
void Server::Link::build() {
  const GroupHold group = replies_.group([this] { becomeReady(); });
  for (int deck = 0; deck < 2; ++deck) buildDeckSink(group, deck);
  if (outputs_.monitor == MonitorOutput::Split) {
    for (const bool monitorSide : {true, false}) {
      load(group, modules_.splitSink(masterSink(), monitorSide), [this](std::uint32_t module) {
        if (module != PA_INVALID_INDEX) splitModules_.push_back(module);
      });
    }
  }
  for (int deck = 0; deck < 2; ++deck) {
    buildPath(group, deck, MasterPath, masterPathSink());
    if (outputs_.monitor != MonitorOutput::None) {
      buildPath(group, deck, MonitorPath, monitorPathSink());
    }
  }
}

void Server::Link::load(const GroupHold& group, const ModuleLoad& module,
                        std::function<void(std::uint32_t)> loaded) {
  const std::string what = module.name + " " + module.argument;
  auto* reply = replies_.add<IndexReply>(
      group, [this, what, loaded = std::move(loaded)](std::uint32_t index) {
        if (index == PA_INVALID_INDEX) {
          say_("the sound server did not load " + what + " (" +
               pa_strerror(pa_context_errno(context_)) + ")");
        }
        loaded(index);
      });
  replies_.sent(pa_context_load_module(context_, module.name.c_str(), module.argument.c_str(),
                                       Replies::index, reply),
                reply);
}

// The deck's output, and its index once it is there: the players' streams move onto it by it.
void Server::Link::buildDeckSink(const GroupHold& group, int deck) {
  DeckState& state = decks_[static_cast<std::size_t>(deck)];
  load(group, modules_.deckSink(deck), [this, deck, &state, group](std::uint32_t module) {
    state.module = module;
    if (module == PA_INVALID_INDEX) return;
    auto* reply = replies_.add<ListReply<pa_sink_info>>(
        group, [&state](const pa_sink_info& info) { state.sink = info.index; });
    replies_.sent(pa_context_get_sink_info_by_name(context_, deckSinkName(deck).c_str(),
                                                   Replies::list<pa_sink_info>, reply),
                  reply);
  });
}

void Server::Link::buildPath(const GroupHold& group, int deck, std::size_t path,
                             const std::string& sink) {
  PathState& state = decks_[static_cast<std::size_t>(deck)].paths[path];
  load(group, modules_.deckPath(deck, path == MasterPath ? Path::Master : Path::Monitor, sink),
       [&state](std::uint32_t module) { state.module = module; });
}

// PipeWire's session manager destroys a path's stream whose first link to its output failed (as
// it may on a busy machine) rather than link it elsewhere, and the server unloads the path's
// module with it: the path is built again, a few times at most, since an output that is gone
// drops it each time.
void Server::Link::rebuildDroppedPath(std::uint32_t module) {
  constexpr int MostRebuilds = 3;
  if (phase_ != Phase::Building && phase_ != Phase::Ready) return;
  for (std::size_t deck = 0; deck < decks_.size(); ++deck) {
    for (std::size_t p = 0; p < decks_[deck].paths.size(); ++p) {
      PathState& path = decks_[deck].paths[p];
      if (path.module != module || path.rebuilds >= MostRebuilds) continue;
      path = PathState{PA_INVALID_INDEX, PA_INVALID_INDEX, 0, {}, false, path.rebuilds + 1};
      buildPath({}, static_cast<int>(deck), p,
                p == MasterPath ? masterPathSink() : monitorPathSink());
    }
  }
}

// Everything is built: the streams already there are looked at, the new ones as they come.
void Server::Link::becomeReady() {
  setPhase(Phase::Ready);
  if (saidLost_) {
    say_("the sound server is back: the decks are routed on it again");
    saidLost_ = false;
  }
  saidMissing_ = false;
  lookAtInputs(PA_INVALID_INDEX);
}

// The streams go back first: the server takes the requests in order, so none is left on an
// output that is about to go.
void Server::Link::tearDown() {
  // The console's last words put the card at rest, every deck full and monitored: the paths go
  // quiet first, so that they are not heard on their way out.
  for (const DeckState& deck : decks_) {
    for (const PathState& path : deck.paths) {
      if (path.input == PA_INVALID_INDEX) continue;
      Replies::sent(pa_context_set_sink_input_mute(context_, path.input, 1, nullptr, nullptr));
    }
  }
  for (const auto& [index, stream] : streams_) {
    if (isDeckSink(stream.sink)) moveBack(index, stream);
  }
  std::vector<std::uint32_t> modules;
  for (const DeckState& deck : decks_) {
    for (const PathState& path : deck.paths) modules.push_back(path.module);
  }
  modules.insert(modules.end(), splitModules_.begin(), splitModules_.end());
  for (const DeckState& deck : decks_) modules.push_back(deck.module);
  for (const std::uint32_t module : modules) {
    if (module == PA_INVALID_INDEX) continue;
    auto* reply = closingReply();
    replies_.sent(pa_context_unload_module(context_, module, Replies::success, reply), reply);
  }
}

void Server::Link::close() {
  {
    const LoopLock lock(loop_);
    if (phase_ == Phase::Closed) return;
    const timeval deadline = deadlineAfter(CloseWaitUs);
    // Modules being loaded are waited for, so that none is left behind unknown.
    waitFor([this] { return phase_ != Phase::Building; }, deadline);
    const bool connected = phase_ == Phase::Ready;
    setPhase(Phase::Closing);
    if (reconnect_ != nullptr) {
      pa_threaded_mainloop_get_api(loop_)->time_free(reconnect_);
      reconnect_ = nullptr;
    }
    if (connected) {
      tearDown();
      waitFor([this] { return closing_ <= 0; }, deadline);
    }
    dropContext();
    setPhase(Phase::Closed);
  }
  pa_threaded_mainloop_stop(loop_);
  replies_.freeDroppedContexts();
}

std::string Server::Link::masterSink() const {
  return outputs_.master.empty() ? defaultSink_ : outputs_.master;
}

std::string Server::Link::masterPathSink() const {
  return outputs_.monitor == MonitorOutput::Split ? SplitMasterSink : masterSink();
}

// build() does not ask for this when there is no monitor output.
std::string Server::Link::monitorPathSink() const {
  return outputs_.monitor == MonitorOutput::Split ? SplitMonitorSink : outputs_.monitorSink;
}

}  // namespace soundserver
