// The console's mix on the sound server: the link's thread, the console's modules on the
// server, the players' streams moved onto the decks' outputs and back.
#include "soundserver/server.h"

#include <pulse/pulseaudio.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <map>
#include <string_view>
#include <thread>
#include <vector>

#include "soundserver/modules.h"
#include "soundserver/replies.h"

namespace soundserver {
namespace {

constexpr auto ConnectWait = std::chrono::seconds(5);
constexpr auto CloseWait = std::chrono::seconds(3);
constexpr auto PollStep = std::chrono::milliseconds(2);
constexpr pa_usec_t ReconnectEveryUs = 1000 * 1000;
constexpr const char* ClientName = "Corvane";
constexpr std::size_t MasterPath = 0;
constexpr std::size_t MonitorPath = 1;

std::optional<std::uint32_t> processOf(const pa_proplist* list) {
  const char* text = pa_proplist_gets(list, PA_PROP_APPLICATION_PROCESS_ID);
  if (text == nullptr) return std::nullopt;
  std::uint32_t process = 0;
  const std::string_view view(text);
  const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), process);
  if (error != std::errc{} || end != view.data() + view.size()) return std::nullopt;
  return process;
}

}  // namespace

// Every member is touched with the mainloop's lock held: by the callbacks on the loop's own
// thread, which hold it, and by the console's thread through Server, which takes it.
class Server::Link {
 public:
  Link(const Outputs& outputs, std::function<void(const std::string&)> say);
  ~Link();
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  void start();
  void setDecks(const std::array<DeckWish, 2>& wishes);
  Routing routing() const;
  void close();

 private:
  enum class Phase { Connecting, Building, Ready, Lost, Closing, Closed };

  struct PathState {
    std::uint32_t module = PA_INVALID_INDEX;
    bool built = false;  // loaded, or refused by the server: nothing more to wait for
    std::uint32_t input = PA_INVALID_INDEX;
    std::uint8_t channels = 0;
    std::optional<double> applied;  // the gain last set on its input
  };
  struct DeckState {
    std::uint32_t module = PA_INVALID_INDEX;
    std::uint32_t sink = PA_INVALID_INDEX;
    std::array<PathState, 2> paths;  // master, monitor
  };
  // A stream of some application, not of the console's modules.
  struct Stream {
    std::optional<std::uint32_t> process;
    std::uint32_t sink = PA_INVALID_INDEX;
    std::uint32_t origin = PA_INVALID_INDEX;  // the last output it was seen on that is no deck's
  };

  void withLock(const std::function<void()>& work) const;
  bool waitFor(const std::function<bool()>& done, std::chrono::steady_clock::duration bound);
  void connect();
  void contextStateChanged();
  void lost(const std::string& why);
  void scheduleReconnect();
  void askServer();
  void checkOutputs();
  void clearLeftovers();
  void build();
  void load(const GroupHold& group, const ModuleLoad& module,
            std::function<void(std::uint32_t)> loaded);
  void buildDeckSink(const GroupHold& group, int deck);
  void buildPath(const GroupHold& group, int deck, std::size_t path, const std::string& sink);
  void becomeReady();
  void inputEvent(pa_subscription_event_type_t type, std::uint32_t index);
  void takeInput(const pa_sink_input_info& info);
  bool takePathInput(const pa_sink_input_info& info);
  bool isConsoleModule(std::uint32_t module) const;
  bool isDeckSink(std::uint32_t sink) const;
  bool deckReady(std::size_t deck) const;
  void applyGains(std::size_t deck);
  void routeAll();
  void route(std::uint32_t index, Stream& stream);
  void moveBack(std::uint32_t index, const Stream& stream);
  void tearDown();
  std::string masterSink() const;
  std::string masterPathSink() const;
  std::string monitorPathSink() const;

  Outputs outputs_;
  ConsoleModules modules_{static_cast<std::uint32_t>(getpid())};
  std::function<void(const std::string&)> say_;
  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_time_event* reconnect_ = nullptr;
  Replies replies_;
  Phase phase_ = Phase::Connecting;
  bool started_ = false;
  std::string fatal_;      // why the start failed
  bool answered_ = false;  // at start: a server answered, the failure is another
  bool saidLost_ = false;
  std::string defaultSink_;
  std::array<DeckWish, 2> wishes_{};
  std::array<DeckState, 2> decks_{};
  std::vector<std::uint32_t> splitModules_;
  std::map<std::uint32_t, Stream> streams_;
  int closing_ = 0;  // operations of the close not yet answered
};

Server::Link::Link(const Outputs& outputs, std::function<void(const std::string&)> say)
    : outputs_(outputs), say_(std::move(say)), loop_(pa_threaded_mainloop_new()) {
  if (loop_ == nullptr) throw ServerError("cannot start the link to the sound server");
}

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
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    pa_threaded_mainloop_unlock(loop_);
    std::this_thread::sleep_for(PollStep);
    pa_threaded_mainloop_lock(loop_);
  }
  return true;
}

void Server::Link::start() {
  pa_threaded_mainloop_lock(loop_);
  connect();
  if (pa_threaded_mainloop_start(loop_) < 0) fatal_ = "cannot start the link to the sound server";
  const bool answered =
      waitFor([this] { return !fatal_.empty() || phase_ == Phase::Ready; }, ConnectWait);
  if (!answered) fatal_ = "the sound server did not answer in time";
  started_ = true;
  const std::string fatal = fatal_;
  const bool noServer = !answered_;
  pa_threaded_mainloop_unlock(loop_);
  if (fatal.empty()) return;
  close();
  if (noServer) throw NoServerError(fatal);
  throw ServerError(fatal);
}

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
      replies_.ignore(
          pa_context_subscribe(context_, PA_SUBSCRIPTION_MASK_SINK_INPUT, nullptr, nullptr));
      askServer();
      break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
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
  pa_context_set_state_callback(context_, nullptr, nullptr);
  pa_context_set_subscribe_callback(context_, nullptr, nullptr);
  pa_context_disconnect(context_);
  replies_.dropContext(context_);
  context_ = nullptr;
  decks_ = {};
  splitModules_.clear();
  streams_.clear();
  scheduleReconnect();
}

void Server::Link::scheduleReconnect() {
  pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
  timeval at{};
  pa_timeval_add(pa_gettimeofday(&at), ReconnectEveryUs);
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
  replies_.ignore(pa_context_get_server_info(
      context_, Replies::serverInfo,
      replies_.add<ServerInfoReply>(nullptr, [this](const pa_server_info* info) {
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
  auto missing = std::make_shared<std::vector<std::string>>();
  auto group = replies_.group([this, missing] {
    for (const std::string& name : *missing) {
      const std::string problem = "the sound server has no output \"" + name +
                                  "\" (pactl list short sinks lists its outputs)";
      if (!started_) {
        fatal_ = problem;
        return;
      }
      say_(problem);
    }
    clearLeftovers();
  });
  for (const std::string& name : named) {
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
  auto group = replies_.group([this] { build(); });
  replies_.ignore(pa_context_get_module_info_list(
      context_, Replies::list<pa_module_info>,
      replies_.add<ListReply<pa_module_info>>(group, [this, group](const pa_module_info& info) {
        if (info.argument == nullptr || !soundserver::isConsoleModule(info.argument)) return;
        replies_.ignore(pa_context_unload_module(context_, info.index, Replies::success,
                                                 replies_.add<SuccessReply>(group, [](bool) {})));
      })));
}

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
         state.built = true;
       });
}

// Everything is built: the streams already there are looked at, the new ones as they come.
void Server::Link::becomeReady() {
  phase_ = Phase::Ready;
  if (saidLost_) {
    say_("the sound server is back: the decks are routed on it again");
    saidLost_ = false;
  }
  replies_.ignore(pa_context_get_sink_input_info_list(
      context_, Replies::list<pa_sink_input_info>,
      replies_.add<ListReply<pa_sink_input_info>>(
          nullptr, [this](const pa_sink_input_info& info) { takeInput(info); })));
}

void Server::Link::inputEvent(pa_subscription_event_type_t type, std::uint32_t index) {
  if (phase_ == Phase::Closed || context_ == nullptr) return;
  const auto kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
  if (kind == PA_SUBSCRIPTION_EVENT_REMOVE) {
    streams_.erase(index);
    for (DeckState& deck : decks_) {
      for (PathState& path : deck.paths) {
        if (path.input == index) path = PathState{path.module, path.built, PA_INVALID_INDEX, 0, {}};
      }
    }
    return;
  }
  replies_.ignore(pa_context_get_sink_input_info(
      context_, index, Replies::list<pa_sink_input_info>,
      replies_.add<ListReply<pa_sink_input_info>>(
          nullptr, [this](const pa_sink_input_info& info) { takeInput(info); })));
}

void Server::Link::takeInput(const pa_sink_input_info& info) {
  if (phase_ == Phase::Closed || phase_ == Phase::Lost) return;
  if (takePathInput(info) || isConsoleModule(info.owner_module)) return;
  // A module's own stream (another loopback, a combined output) is the user's plumbing.
  if (info.client == PA_INVALID_INDEX) return;
  Stream& stream = streams_[info.index];
  stream.process = processOf(info.proplist);
  stream.sink = info.sink;
  if (!isDeckSink(info.sink)) stream.origin = info.sink;
  if (phase_ == Phase::Ready) route(info.index, stream);
}

// A path's own stream: its gain is set as soon as it is known, and the deck's player is moved
// onto the deck only once both paths play at their gains.
bool Server::Link::takePathInput(const pa_sink_input_info& info) {
  if (info.owner_module == PA_INVALID_INDEX) return false;
  for (std::size_t deck = 0; deck < decks_.size(); ++deck) {
    for (PathState& path : decks_[deck].paths) {
      if (path.module != info.owner_module) continue;
      if (path.input != info.index) path.applied.reset();
      path.input = info.index;
      path.channels = info.volume.channels;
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
    replies_.ignore(
        pa_context_set_sink_input_volume(context_, path.input, &volume, nullptr, nullptr));
    path.applied = gains[p];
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
    if (stream.sink != sink) {
      replies_.ignore(pa_context_move_sink_input_by_index(context_, index, sink, nullptr, nullptr));
      stream.sink = sink;
    }
    return;
  }
  if (isDeckSink(stream.sink)) moveBack(index, stream);
}

void Server::Link::moveBack(std::uint32_t index, const Stream& stream) {
  auto* reply = replies_.add<SuccessReply>(nullptr, [this](bool) { --closing_; });
  ++closing_;
  if (stream.origin != PA_INVALID_INDEX) {
    replies_.ignore(pa_context_move_sink_input_by_index(context_, index, stream.origin,
                                                        Replies::success, reply));
  } else {
    replies_.ignore(pa_context_move_sink_input_by_name(context_, index, defaultSink_.c_str(),
                                                       Replies::success, reply));
  }
}

void Server::Link::setDecks(const std::array<DeckWish, 2>& wishes) {
  withLock([&] {
    if (wishes == wishes_) return;
    wishes_ = wishes;
    if (context_ == nullptr || phase_ == Phase::Closing || phase_ == Phase::Closed) return;
    for (std::size_t deck = 0; deck < decks_.size(); ++deck) applyGains(deck);
    routeAll();
  });
}

Routing Server::Link::routing() const {
  Routing routing;
  withLock([&] {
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
  });
  return routing;
}

// The streams go back first: the server takes the requests in order, so none is left on an
// output that is about to go.
void Server::Link::tearDown() {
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
    ++closing_;
    replies_.ignore(pa_context_unload_module(
        context_, module, Replies::success,
        replies_.add<SuccessReply>(nullptr, [this](bool) { --closing_; })));
  }
}

void Server::Link::close() {
  pa_threaded_mainloop_lock(loop_);
  if (phase_ == Phase::Closed) {
    pa_threaded_mainloop_unlock(loop_);
    return;
  }
  // Modules being loaded are waited for, so that none is left behind unknown.
  waitFor([this] { return phase_ != Phase::Building && phase_ != Phase::Connecting; }, CloseWait);
  const bool connected = phase_ == Phase::Ready;
  phase_ = Phase::Closing;
  if (reconnect_ != nullptr) {
    pa_threaded_mainloop_get_api(loop_)->time_free(reconnect_);
    reconnect_ = nullptr;
  }
  if (connected) {
    tearDown();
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
  pa_threaded_mainloop_unlock(loop_);
  pa_threaded_mainloop_stop(loop_);
  replies_.freeDroppedContexts();
}

std::string Server::Link::masterSink() const {
  return outputs_.master.empty() ? defaultSink_ : outputs_.master;
}

std::string Server::Link::masterPathSink() const {
  return outputs_.monitor == MonitorOutput::Split ? SplitMasterSink : masterSink();
}

std::string Server::Link::monitorPathSink() const {
  return outputs_.monitor == MonitorOutput::Split ? SplitMonitorSink : outputs_.monitorSink;
}

Server::Server(const Outputs& outputs, std::function<void(const std::string&)> say)
    : link_(std::make_unique<Link>(outputs, std::move(say))) {
  link_->start();
}

Server::~Server() = default;

void Server::setDecks(const std::array<DeckWish, 2>& wishes) {
  link_->setDecks(wishes);
}

Routing Server::routing() const {
  return link_->routing();
}

void Server::close() {
  link_->close();
}

}  // namespace soundserver
