// The sound server's link: the connection and its loss, the console's modules built on the
// server, and all of it taken away again at the close.
#include "soundserver/link.h"

#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>

namespace soundserver {
namespace {

// Connects to the sound server and builds the console's modules through a chain of asynchronous
// replies: server info, output check, removal of leftovers, loading, then Ready. start() and
// close() block the calling thread and watch phase_, while the chain moves on in callbacks of the
// mainloop's thread, both under the mainloop's lock. A connection lost after the start forgets the
// server's indices and sets a timer that runs the chain again. close() has to come before the loop
// is freed.
constexpr auto ConnectWait = std::chrono::seconds(5);
constexpr auto CloseWait = std::chrono::seconds(3);
constexpr auto PollStep = std::chrono::milliseconds(2);
constexpr pa_usec_t ReconnectEveryUs = 1000 * 1000;
constexpr const char* ClientName = "Corvane";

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

void Server::Link::withLock(const std::function<void()>& work) const {
  pa_threaded_mainloop_lock(loop_);
  work();
  pa_threaded_mainloop_unlock(loop_);
}

// With the lock held; lets the loop's thread run between the looks.
bool Server::Link::waitFor(const std::function<bool()>& done,
                           std::chrono::steady_clock::duration bound) {
  // This must not run on the loop's own thread: the sleep would hold up the very callbacks that
  // make `done` true.
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    pa_threaded_mainloop_unlock(loop_);
    std::this_thread::sleep_for(PollStep);
    pa_threaded_mainloop_lock(loop_);
  }
  return true;
}

// The lock is held across connect() and the start of the thread, so the callbacks first run when
// waitFor() lets go of it, with context_ already set.
void Server::Link::start() {
  pa_threaded_mainloop_lock(loop_);
  connect();
  if (pa_threaded_mainloop_start(loop_) < 0) fatal_ = "cannot start the link to the sound server";
  const bool answered =
      waitFor([this] { return !fatal_.empty() || phase_ == Phase::Ready; }, ConnectWait);
  if (!answered) fatal_ = "the sound server did not answer in time";
  // From here on a lost connection is retried; before, it ends the start.
  started_ = true;
  // Both results are copied under the lock, because the loop's thread still runs after the unlock
  // and may change the members.
  const std::string fatal = fatal_;
  const bool noServer = !answered_;
  pa_threaded_mainloop_unlock(loop_);
  if (fatal.empty()) return;
  // The context and whatever was built go before the throw. If the five seconds ran out in the
  // middle of building, close() can wait up to three more for the build to end.
  close();
  if (noServer) throw NoServerError(fatal);
  throw ServerError(fatal);
}

// The reconnect timer comes here too, and each attempt makes a new context, since a pa_context
// that failed or was disconnected cannot be connected again.
void Server::Link::connect() {
  phase_ = Phase::Connecting;
  context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), ClientName);
  pa_context_set_state_callback(
      context_, [](pa_context*, void* link) { static_cast<Link*>(link)->contextStateChanged(); },
      this);
  pa_context_set_subscribe_callback(
      context_,
      [](pa_context*, pa_subscription_event_type_t type, std::uint32_t index, void* link) {
        static_cast<Link*>(link)->inputEvent(type, index);
      },
      this);
  // A server of the desktop's is reached, never one started for the console.
  if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    lost(pa_strerror(pa_context_errno(context_)));
  }
}

void Server::Link::contextStateChanged() {
  switch (pa_context_get_state(context_)) {
    case PA_CONTEXT_READY:
      answered_ = true;
      // Subscribing comes ahead of the queries, so that a stream appearing while the modules are
      // being built raises an event as well.
      replies_.ignore(
          pa_context_subscribe(context_, PA_SUBSCRIPTION_MASK_SINK_INPUT, nullptr, nullptr));
      askServer();
      break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
      // A server that goes away during the close is no loss to recover from: lost() would set a
      // reconnect on a loop about to stop.
      if (phase_ != Phase::Closing && phase_ != Phase::Closed) {
        lost(pa_strerror(pa_context_errno(context_)));
      }
      break;
    default: break;
  }
}

// The players play on as the server leaves them; the console tries again every second and
// says so once.
void Server::Link::lost(const std::string& why) {
  // During the start nothing is retried: start() sees fatal_, lets close() drop the context, and
  // throws.
  if (!started_) {
    fatal_ = "no sound server answers (" + why + ")";
    phase_ = Phase::Lost;
    return;
  }
  if (!saidLost_) {
    say_("the sound server went away (" + why +
         "): the players play on as it left them, and the console reconnects when it returns");
    saidLost_ = true;
  }
  phase_ = Phase::Lost;
  // The callbacks come off before the disconnect, which ends the context as TERMINATED and would
  // otherwise lead through contextStateChanged() back into this method.
  pa_context_set_state_callback(context_, nullptr, nullptr);
  pa_context_set_subscribe_callback(context_, nullptr, nullptr);
  pa_context_disconnect(context_);
  // This may be running inside a callback of the same context, so it is only handed over here;
  // freeDroppedContexts() follows from the timer or once the loop has stopped.
  replies_.dropContext(context_);
  context_ = nullptr;
  // Indices mean something only to the server that gave them, and a restarted one numbers afresh.
  // The wishes are kept, as they come from the console.
  decks_ = {};
  splitModules_.clear();
  streams_.clear();
  scheduleReconnect();
}

// The timer fires once; an attempt that fails comes back through lost(), which sets the next.
void Server::Link::scheduleReconnect() {
  pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
  timeval at{};
  pa_timeval_add(pa_gettimeofday(&at), ReconnectEveryUs);
  reconnect_ = api->time_new(
      api, &at,
      [](pa_mainloop_api* loopApi, pa_time_event* event, const timeval*, void* userdata) {
        auto* link = static_cast<Link*>(userdata);
        loopApi->time_free(event);
        // Cleared before connect(), which can fail at once and set a new timer through lost();
        // clearing it afterwards would forget that one, and close() could not cancel it.
        link->reconnect_ = nullptr;
        link->replies_.freeDroppedContexts();
        link->connect();
      },
      this);
}

void Server::Link::askServer() {
  replies_.ignore(pa_context_get_server_info(
      context_, Replies::serverInfo,
      replies_.add<ServerInfoReply>(nullptr, [this](const pa_server_info* info) {
        // Asked again on every connection, as the default may have changed meanwhile. It becomes
        // the master output when none was named.
        defaultSink_ =
            info != nullptr && info->default_sink_name != nullptr ? info->default_sink_name : "";
        checkOutputs();
      })));
}

// The outputs named on the command line must be there: at start it is a bad option; later the
// paths to a missing one are not built until it comes back with the server.
void Server::Link::checkOutputs() {
  std::vector<std::string> named;
  if (!outputs_.master.empty()) named.push_back(outputs_.master);
  if (outputs_.monitor == MonitorOutput::Sink) named.push_back(outputs_.monitorSink);
  // Shared, because the replies that fill it arrive after this function has returned.
  auto missing = std::make_shared<std::vector<std::string>>();
  auto group = replies_.group([this, missing] {
    for (const std::string& name : *missing) {
      const std::string problem = "the sound server has no output \"" + name +
                                  "\" (pactl list short sinks lists its outputs)";
      // At the start the first missing output sets fatal_ and nothing is built; after a reconnect
      // the problems are only told and building goes on.
      if (!started_) {
        fatal_ = problem;
        return;
      }
      say_(problem);
    }
    clearLeftovers();
  });
  for (const std::string& name : named) {
    // An unknown name brings no entry, just the end of the list: the entry callback sets the flag,
    // the end callback reads it.
    auto found = std::make_shared<bool>(false);
    replies_.ignore(
        pa_context_get_sink_info_by_name(context_, name.c_str(), Replies::list<pa_sink_info>,
                                         replies_.add<ListReply<pa_sink_info>>(
                                             group, [found](const pa_sink_info&) { *found = true; },
                                             [missing, found, name] {
                                               if (!*found) missing->push_back(name);
                                             })));
  }
}

// What a console killed earlier left: its modules, found by their names.
void Server::Link::clearLeftovers() {
  phase_ = Phase::Building;
  // The unload requests below hold the same group, so that build() waits for the old modules to go
  // and its sinks do not meet old ones of the same name.
  auto group = replies_.group([this] { build(); });
  replies_.ignore(pa_context_get_module_info_list(
      context_, Replies::list<pa_module_info>,
      replies_.add<ListReply<pa_module_info>>(group, [this, group](const pa_module_info& info) {
        if (info.argument == nullptr || !soundserver::isConsoleModule(info.argument)) return;
        replies_.ignore(pa_context_unload_module(context_, info.index, Replies::success,
                                                 replies_.add<SuccessReply>(group, [](bool) {})));
      })));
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

// A refused module is reported, not fatal: `loaded` still runs, with PA_INVALID_INDEX, and the
// rest of the build goes on without it.
void Server::Link::load(const GroupHold& group, const ModuleLoad& module,
                        std::function<void(std::uint32_t)> loaded) {
  const std::string what = module.name + " " + module.argument;
  replies_.ignore(pa_context_load_module(
      context_, module.name.c_str(), module.argument.c_str(), Replies::index,
      replies_.add<IndexReply>(group,
                               [this, what, loaded = std::move(loaded)](std::uint32_t index) {
                                 if (index == PA_INVALID_INDEX) {
                                   say_("the sound server did not load " + what + " (" +
                                        pa_strerror(pa_context_errno(context_)) + ")");
                                 }
                                 loaded(index);
                               })));
}

// The deck's output, and its index once it is there: the players' streams move onto it by it.
void Server::Link::buildDeckSink(const GroupHold& group, int deck) {
  DeckState& state = decks_[static_cast<std::size_t>(deck)];
  // The module's index serves to unload it, but the sink has an index of its own, which takes a
  // second query by name. Capturing the group keeps the build open until that is answered. `state`
  // stays valid across a loss, since decks_ is a fixed array reset in place.
  load(group, modules_.deckSink(deck), [this, deck, &state, group](std::uint32_t module) {
    state.module = module;
    if (module == PA_INVALID_INDEX) return;
    replies_.ignore(pa_context_get_sink_info_by_name(
        context_, deckSinkName(deck).c_str(), Replies::list<pa_sink_info>,
        replies_.add<ListReply<pa_sink_info>>(
            group, [&state](const pa_sink_info& info) { state.sink = info.index; })));
  });
}

void Server::Link::buildPath(const GroupHold& group, int deck, std::size_t path,
                             const std::string& sink) {
  PathState& state = decks_[static_cast<std::size_t>(deck)].paths[path];
  load(group, modules_.deckPath(deck, path == MasterPath ? Path::Master : Path::Monitor, sink),
       [&state](std::uint32_t module) {
         state.module = module;
         // Set after a refusal too; the invalid module index then tells the two cases apart.
         state.built = true;
       });
}

// Everything is built: the streams already there are looked at, the new ones as they come.
void Server::Link::becomeReady() {
  phase_ = Phase::Ready;
  // The return is told only if the loss was, and clearing the flag lets the next loss be told
  // again.
  if (saidLost_) {
    say_("the sound server is back: the decks are routed on it again");
    saidLost_ = false;
  }
  replies_.ignore(pa_context_get_sink_input_info_list(
      context_, Replies::list<pa_sink_input_info>,
      replies_.add<ListReply<pa_sink_input_info>>(
          nullptr, [this](const pa_sink_input_info& info) { takeInput(info); })));
}

// The streams go back first: the server takes the requests in order, so none is left on an
// output that is about to go.
void Server::Link::tearDown() {
  // The console's last words put the card at rest, every deck full and monitored: the paths go
  // quiet first, so that they are not heard on their way out.
  for (const DeckState& deck : decks_) {
    for (const PathState& path : deck.paths) {
      if (path.input == PA_INVALID_INDEX) continue;
      replies_.ignore(pa_context_set_sink_input_mute(context_, path.input, 1, nullptr, nullptr));
    }
  }
  for (const auto& [index, stream] : streams_) {
    if (isDeckSink(stream.sink)) moveBack(index, stream);
  }
  // The reverse of the build: paths first, then the split sinks they may play into, then the deck
  // sinks they read from.
  std::vector<std::uint32_t> modules;
  for (const DeckState& deck : decks_) {
    for (const PathState& path : deck.paths) modules.push_back(path.module);
  }
  modules.insert(modules.end(), splitModules_.begin(), splitModules_.end());
  for (const DeckState& deck : decks_) modules.push_back(deck.module);
  for (const std::uint32_t module : modules) {
    if (module == PA_INVALID_INDEX) continue;
    // Counted here and taken off in the reply, which cannot arrive before the lock is let go;
    // close() waits for 0.
    ++closing_;
    replies_.ignore(pa_context_unload_module(
        context_, module, Replies::success,
        replies_.add<SuccessReply>(nullptr, [this](bool) { --closing_; })));
  }
}

void Server::Link::close() {
  pa_threaded_mainloop_lock(loop_);
  // A second call, such as the destructor's after an explicit close, ends here.
  if (phase_ == Phase::Closed) {
    pa_threaded_mainloop_unlock(loop_);
    return;
  }
  // Modules being loaded are waited for, so that none is left behind unknown.
  waitFor([this] { return phase_ != Phase::Building && phase_ != Phase::Connecting; }, CloseWait);
  const bool connected = phase_ == Phase::Ready;
  phase_ = Phase::Closing;
  // Cancelled under the lock, so that the timer cannot open a new context once the closing has
  // begun.
  if (reconnect_ != nullptr) {
    pa_threaded_mainloop_get_api(loop_)->time_free(reconnect_);
    reconnect_ = nullptr;
  }
  if (connected) {
    tearDown();
    // If the server dies now the replies may not come, so the wait is bounded.
    waitFor([this] { return closing_ <= 0; }, CloseWait);
  }
  if (context_ != nullptr) {
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_set_subscribe_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    replies_.dropContext(context_);
    context_ = nullptr;
  }
  phase_ = Phase::Closed;
  // Unlocked before the stop, which joins the loop's thread: that thread needs the lock to finish.
  pa_threaded_mainloop_unlock(loop_);
  pa_threaded_mainloop_stop(loop_);
  // No callback can be running any more, so the contexts can go without the lock.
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
