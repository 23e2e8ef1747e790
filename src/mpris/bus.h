// The session bus and the MPRIS players on it: who joins and leaves, what they tell of
// themselves, and calls to them bounded in time.
#pragma once

#include <sdbus-c++/sdbus-c++.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mpris/facts.h"
#include "platform/window_system.h"

namespace sim {
class Trace;
}  // namespace sim

namespace mpris {

using Deadline = std::chrono::steady_clock::time_point;

// A player is one process owning a name org.mpris.MediaPlayer2.* on the bus; a process owning
// several, on one connection or more, counts once, under the first of them found. A proxy that
// mirrors other players is none.
struct BusPlayer {
  int number = 0;  // 1-based, in the order the studio found the players
  platform::WindowHandle window = 0;
  std::string name;   // its org.mpris.MediaPlayer2.* name
  std::string owner;  // the unique name of its connection, ":1.42"
  // The bus numbers connections in the order they connect: the newest is the highest.
  std::uint64_t connectionOrder = 0;
  bool present = true;  // false for good once it left the bus
  // False while a call to it has waited longer than a moment, until it answers.
  bool answering = true;
  // The process of its connection, as the bus tells it (GetConnectionUnixProcessID); the sound
  // server names a stream's process too.
  std::optional<std::uint32_t> processId;
  // Changed songs out of a pause: a Winamp would play the new song, the player kept its pause.
  bool playsAsWinamp = false;
  PlayerFacts facts;
  std::unique_ptr<sdbus::IProxy> proxy;  // to its object, by its unique name; none once gone
};

// How a call ended. Refused: an error reply, which is an answer with nothing in it; Unanswered:
// no reply within the bus's long bound.
enum class Outcome { Answered, Refused, Unanswered };
using OutcomeHandler = std::function<void(Outcome)>;

// How long a call waits for its reply before the bus gives up on it.
constexpr auto CallGiveUp = std::chrono::seconds(5);

// The players and the calls to them that the player windows make: the session bus's, or a
// test's own. Each `done` runs later, in the bus's process(), or at once for a call the bus
// cannot make.
class PlayerCalls {
 public:
  virtual ~PlayerCalls() = default;

  // The players on the bus, newest first.
  virtual std::vector<BusPlayer*> present() const = 0;
  // A player on the bus by its window; nullptr for none or one that left.
  virtual BusPlayer* find(platform::WindowHandle window) const = 0;
  // Every player found since the start, in the order found.
  virtual const std::vector<std::unique_ptr<BusPlayer>>& everyPlayer() const = 0;
  // Reads a property of the player's Player interface into its facts.
  virtual void fetch(BusPlayer& player, const std::string& property, OutcomeHandler done) = 0;
  // Methods of the player's Player interface: one without arguments (Play, Pause, Next, ...),
  // Seek by an offset, SetPosition on a track, OpenUri.
  virtual void call(BusPlayer& player, const std::string& method, OutcomeHandler done) = 0;
  virtual void seek(BusPlayer& player, std::int64_t offsetUs, OutcomeHandler done) = 0;
  virtual void setPosition(BusPlayer& player, const std::string& trackId, std::int64_t positionUs,
                           OutcomeHandler done) = 0;
  virtual void openUri(BusPlayer& player, const std::string& url, OutcomeHandler done) = 0;
};

// Runs on the caller's thread: nothing arrives but in process(), replies included, so no call
// ever waits on a player.
class Bus final : public PlayerCalls {
 public:
  // Connects to the session bus of DBUS_SESSION_BUS_ADDRESS and finds the players on it;
  // throws sdbus::Error when there is no bus. Joins and leaves are traced.
  explicit Bus(sim::Trace& trace);
  ~Bus();
  Bus(const Bus&) = delete;
  Bus& operator=(const Bus&) = delete;

  // Handles what arrived meanwhile: players joining and leaving, their signals, the answers to
  // the questions asked when they joined.
  void process();

  // The connection's file, readable when something came to be processed.
  int fd() const { return connection_->getEventLoopPollData().fd; }

  std::vector<BusPlayer*> present() const override;
  BusPlayer* find(platform::WindowHandle window) const override;
  const std::vector<std::unique_ptr<BusPlayer>>& everyPlayer() const override { return players_; }

  void fetch(BusPlayer& player, const std::string& property, OutcomeHandler done) override;
  void call(BusPlayer& player, const std::string& method, OutcomeHandler done) override {
    invoke(player, method, std::move(done));
  }
  void seek(BusPlayer& player, std::int64_t offsetUs, OutcomeHandler done) override {
    invoke(player, "Seek", std::move(done), offsetUs);
  }
  void setPosition(BusPlayer& player, const std::string& trackId, std::int64_t positionUs,
                   OutcomeHandler done) override {
    invoke(player, "SetPosition", std::move(done), sdbus::ObjectPath(trackId), positionUs);
  }
  void openUri(BusPlayer& player, const std::string& url, OutcomeHandler done) override {
    invoke(player, "OpenUri", std::move(done), url);
  }
  // Calls a method of the player's Player interface; `done` runs in a later process(), or at
  // once for arguments the bus cannot carry.
  template <typename... Args>
  void invoke(BusPlayer& player, const std::string& method, OutcomeHandler done,
              const Args&... args) {
    sdbus::MethodCall call = player.proxy->createMethodCall(PlayerInterface, method);
    try {
      ((call << args), ...);
    } catch (const sdbus::Error&) {
      done(Outcome::Refused);  // nothing the bus can carry: no track id the player named
      return;
    }
    send(player, call,
         [done = std::move(done)](Outcome outcome, sdbus::MethodReply&) { done(outcome); });
  }
  // Sets a property of the player's Player interface without waiting for the reply, so that
  // a player that does not answer keeps nobody waiting.
  void assign(BusPlayer& player, const std::string& property, double value);

 private:
  void send(BusPlayer& player, const sdbus::MethodCall& call,
            std::function<void(Outcome, sdbus::MethodReply&)> replied);
  void addPresentPlayers();
  void nameOwnerChanged(sdbus::Message& message);
  void propertiesChanged(sdbus::Message& message);
  void trackListChanged(sdbus::Message& message);
  void join(const std::string& name, const std::string& owner);
  void leave(const std::string& name, const std::string& owner);
  // Asks the player for every property of an interface, answered in process().
  void askAll(BusPlayer& player, const std::string& interface);
  // The process of a connection, asked of the bus daemon, which answers at once.
  std::optional<std::uint32_t> processOf(const std::string& owner);
  BusPlayer* byOwner(const std::string& owner) const;
  BusPlayer* byProcess(std::uint32_t process) const;

  sim::Trace& trace_;
  std::unique_ptr<sdbus::IConnection> connection_;
  std::unique_ptr<sdbus::IProxy> daemon_;  // org.freedesktop.DBus
  std::vector<std::unique_ptr<BusPlayer>> players_;
  std::vector<sdbus::Slot> matches_;
};

}  // namespace mpris
