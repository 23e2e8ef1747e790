// The sound server's link inside Server: its state, touched only with the mainloop's lock
// held. link.cpp connects, builds the console's modules and takes them away again;
// streams.cpp routes the players' streams and sets the paths' gains.
#pragma once

#include <pulse/pulseaudio.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "soundserver/modules.h"
#include "soundserver/replies.h"
#include "soundserver/server.h"

namespace soundserver {

// A deck's two paths, in DeckState::paths.
constexpr std::size_t MasterPath = 0;
constexpr std::size_t MonitorPath = 1;

// The mainloop's lock for a scope, so that a throw cannot leave it held.
class LoopLock {
 public:
  explicit LoopLock(pa_threaded_mainloop* loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
  ~LoopLock() { pa_threaded_mainloop_unlock(loop_); }
  LoopLock(const LoopLock&) = delete;
  LoopLock& operator=(const LoopLock&) = delete;

 private:
  pa_threaded_mainloop* loop_;
};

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
    std::uint32_t input = PA_INVALID_INDEX;
    std::uint8_t channels = 0;
    std::optional<double> applied;  // the gain last set on its input
    bool muted = false;             // as the server last told it
    int rebuilds = 0;               // since the connection began, after the server dropped it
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

  bool waitFor(const std::function<bool()>& done, const timeval& deadline);
  void setPhase(Phase phase);
  void connect();
  void contextStateChanged();
  void lost();
  void reconnectLater();
  void dropContext();
  void scheduleReconnect();
  void askServer();
  void checkOutputs();
  void clearLeftovers();
  void build();
  void load(const GroupHold& group, const ModuleLoad& module,
            std::function<void(std::uint32_t)> loaded);
  void buildDeckSink(const GroupHold& group, int deck);
  void buildPath(const GroupHold& group, int deck, std::size_t path, const std::string& sink);
  void rebuildDroppedPath(std::uint32_t module);
  void becomeReady();
  void serverEvent(pa_subscription_event_type_t type, std::uint32_t index);
  void forgetInput(std::uint32_t index);
  void lookAtInputs(std::uint32_t index);
  void takeInput(const pa_sink_input_info& info);
  bool takePathInput(const pa_sink_input_info& info);
  bool isConsoleModule(std::uint32_t module) const;
  bool isDeckSink(std::uint32_t sink) const;
  bool deckReady(std::size_t deck) const;
  void applyGains(std::size_t deck);
  void routeAll();
  void route(std::uint32_t index, Stream& stream);
  void moveBack(std::uint32_t index, const Stream& stream);
  SuccessReply* closingReply();
  void tearDown();
  std::string masterSink() const;
  std::string masterPathSink() const;
  std::string monitorPathSink() const;

  Outputs outputs_;
  ConsoleModules modules_;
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
  bool saidMissing_ = false;  // an output named on the command line, since the server went
  std::string defaultSink_;
  std::array<DeckWish, 2> wishes_{};
  std::array<DeckState, 2> decks_{};
  std::vector<std::uint32_t> splitModules_;
  std::map<std::uint32_t, Stream> streams_;
  int closing_ = 0;  // operations of the close not yet answered
};

}  // namespace soundserver
