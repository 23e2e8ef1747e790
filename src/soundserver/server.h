// The console's mix on the desktop's sound server (PulseAudio, or PipeWire's PulseAudio
// server): a virtual output per deck that its player's streams are moved onto, and two paths
// out of it, to the master output and to the monitor output, each at the gain the card gives.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "soundserver/levels.h"

namespace soundserver {

// An output named on the command line is not on the sound server, or the server refused the
// console's link.
class ServerError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// No sound server answered.
class NoServerError : public ServerError {
 public:
  using ServerError::ServerError;
};

enum class MonitorOutput {
  None,   // no monitor paths
  Sink,   // the monitor paths go to their own output
  Split,  // the monitor mix in mono on the master output's left, the master mix on its right
};

struct Outputs {
  std::string master;  // an output's (sink's) name; empty: the server's default output
  MonitorOutput monitor = MonitorOutput::None;
  std::string monitorSink;  // with MonitorOutput::Sink
};

// What the console wants of a deck: whose streams it plays, and its paths' gains.
struct DeckWish {
  std::optional<std::uint32_t> playerProcess;
  PathGains gains;

  bool operator==(const DeckWish&) const = default;
};

// A deck's routing as it stands on the server, for the studio window.
struct DeckRouting {
  std::string sink;  // its virtual output's name
  std::optional<std::uint32_t> playerProcess;
  int streams = 0;  // the player's streams on the deck's virtual output
  PathGains gains;
};

struct Routing {
  bool connected = false;
  std::string masterOutput;   // the sink the master paths play into
  std::string monitorOutput;  // the monitor paths' sink; empty without monitor paths
  MonitorOutput monitor = MonitorOutput::None;
  std::array<DeckRouting, 2> decks;
};

// Everything runs on the server link's own thread; the console's thread only hands over its
// wishes and reads the routing, never waiting for the server but at start and at close.
class Server {
 public:
  // Connects and removes what a console killed earlier left on the server, then builds the
  // decks' outputs and paths. Throws NoServerError when no server answers within a few
  // seconds, ServerError when an output named in `outputs` is not on it. `say` takes a line for the
  // user when the server goes away, one when it is back, and one for a module it refused; it is
  // called on the link's thread.
  Server(const Outputs& outputs, std::function<void(const std::string&)> say);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Deck 1's wish first. Hands over what changed; the server follows at once.
  void setDecks(const std::array<DeckWish, 2>& wishes);
  Routing routing() const;
  // Moves every stream it moved back where it came from and unloads every module it loaded,
  // waiting a few seconds at most. The destructor does it too.
  void close();

  class Link;

 private:
  std::unique_ptr<Link> link_;
};

}  // namespace soundserver
