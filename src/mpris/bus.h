// The session bus and the MPRIS players on it: who joins and leaves, what they tell of
// themselves, and calls to them bounded in time.
#pragma once

#include <sdbus-c++/sdbus-c++.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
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
  bool present = true;    // false for good once it left the bus
  bool answering = true;  // false from a call it did not answer in time to one it answers
  // The process of its connection, as the bus tells it (GetConnectionUnixProcessID); the sound
  // server names a stream's process too.
  std::optional<std::uint32_t> processId;
  // Changed songs out of a pause: a Winamp would play the new song, the player kept its pause.
  bool playsAsWinamp = false;
  PlayerFacts facts;
  std::unique_ptr<sdbus::IProxy> proxy;  // to its object, by its unique name; none once gone
};

// How a call ended. Refused: an error reply, which is an answer with nothing in it.
enum class Outcome { Answered, Refused, Unanswered };

// Runs on the caller's thread: nothing arrives but in process() and the calls.
class Bus {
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

  // The players on the bus, newest first.
  std::vector<BusPlayer*> present() const;
  // A player on the bus by its window; nullptr for none or one that left.
  BusPlayer* find(platform::WindowHandle window) const;
  // Every player found since the start, in the order found.
  const std::vector<std::unique_ptr<BusPlayer>>& everyPlayer() const { return players_; }

  // Reads a property of the player's Player interface into its facts.
  Outcome fetch(BusPlayer& player, const std::string& property, Deadline deadline);
  // Calls a method of the player's Player interface.
  template <typename... Args>
  Outcome invoke(BusPlayer& player, const std::string& method, Deadline deadline,
                 const Args&... args) {
    sdbus::MethodCall call = player.proxy->createMethodCall(PlayerInterface, method);
    try {
      ((call << args), ...);
    } catch (const sdbus::Error&) {
      return Outcome::Refused;  // nothing the bus can carry: no track id the player named
    }
    return send(player, call, deadline, nullptr);
  }
  // Sets a property of the player's Player interface without waiting for the reply, so that
  // a player that does not answer keeps nobody waiting.
  void assign(BusPlayer& player, const std::string& property, double value);

 private:
  Outcome send(BusPlayer& player, const sdbus::MethodCall& call, Deadline deadline,
               sdbus::MethodReply* reply);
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
