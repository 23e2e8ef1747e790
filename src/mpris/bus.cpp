// The session bus and its MPRIS players.
#include "mpris/bus.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <string_view>
#include <utility>

#include "mpris/player_kinds.h"
#include "sim/trace.h"

namespace mpris {
namespace {

// Keeps a list of the media players on the session bus and talks to them over D-Bus. The
// constructor installs the signal rules and then joins the players already present; after that,
// signals and asynchronous replies are handled from process(). Each player is identified by its
// connection's unique name, and what it reports is gathered in its facts. Entries are marked
// absent rather than erased, which keeps numbers and window handles unique and the references held
// by pending callbacks valid.
constexpr std::string_view PlayerNamePrefix = "org.mpris.MediaPlayer2.";
constexpr const char* PlayerObject = "/org/mpris/MediaPlayer2";
constexpr const char* PropertiesInterface = "org.freedesktop.DBus.Properties";
constexpr const char* DaemonName = "org.freedesktop.DBus";
constexpr const char* DaemonObject = "/org/freedesktop/DBus";

// The namespace match also lets through the bare name without a trailing dot; isPlayerName()
// filters that one out.
constexpr const char* NameOwnerChangedRule =
    "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
    "member='NameOwnerChanged',arg0namespace='org.mpris.MediaPlayer2'";
// No sender is given, so such signals arrive from any connection; the handler looks the sender up
// and drops those that are not a joined player's.
constexpr const char* PropertiesChangedRule =
    "type='signal',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',"
    "path='/org/mpris/MediaPlayer2'";
constexpr const char* TrackListRule =
    "type='signal',interface='org.mpris.MediaPlayer2.TrackList',path='/org/mpris/MediaPlayer2'";

// The bus daemon always answers; a player asked when it joins answers in process().
constexpr auto DaemonWait = std::chrono::seconds(5);
constexpr auto JoinQuestionWait = std::chrono::seconds(5);

// Window handles step like real ones and are never used twice.
constexpr platform::WindowHandle FirstWindow = 0x20010;
// The first player gets 0x20010, the second 0x20020, the third 0x20030.
constexpr platform::WindowHandle WindowStep = 0x10;

bool isPlayerName(std::string_view name) {
  return name.starts_with(PlayerNamePrefix);
}

// ":1.42" as 1 << 32 | 42; 0 for a name that is not a unique name.
std::uint64_t connectionOrderOf(std::string_view owner) {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  const char* end = owner.data() + owner.size();
  if (!owner.starts_with(':')) return 0;
  const auto [dot, majorError] = std::from_chars(owner.data() + 1, end, major);
  if (majorError != std::errc{} || dot == end || *dot != '.') return 0;
  const auto [last, minorError] = std::from_chars(dot + 1, end, minor);
  if (minorError != std::errc{} || last != end) return 0;
  // The major number sits in the upper half and so decides first. Comparing numbers puts \":1.9\"
  // before \":1.10\", which comparing the strings would not.
  return static_cast<std::uint64_t>(major) << 32 | minor;
}

// NoReply: the bus's own word for a call whose answer never came (the callee hung up first).
bool isTimeout(const sdbus::Error& error) {
  return error.getName() == "org.freedesktop.DBus.Error.Timeout" ||
         error.getName() == "org.freedesktop.DBus.Error.NoReply";
}

// A signal the studio cannot read is passed over, as a player's wrong answer would be.
sdbus::message_handler readingSafely(std::function<void(sdbus::Message&)> handler) {
  // Only bus errors are swallowed; any other exception from a handler still gets out.
  return [handler = std::move(handler)](sdbus::Message& message) {
    try {
      handler(message);
    } catch (const sdbus::Error&) {
    }
  };
}

}  // namespace

Bus::Bus(sim::Trace& trace)
    : trace_(trace),
      connection_(sdbus::createSessionBusConnection()),
      daemon_(sdbus::createProxy(*connection_, DaemonName, DaemonObject)) {
  // The rules are in place before the players are listed, so that no join goes unseen.
  matches_.push_back(connection_->addMatch(
      NameOwnerChangedRule, readingSafely([this](sdbus::Message& m) { nameOwnerChanged(m); })));
  matches_.push_back(connection_->addMatch(
      PropertiesChangedRule, readingSafely([this](sdbus::Message& m) { propertiesChanged(m); })));
  matches_.push_back(connection_->addMatch(
      TrackListRule, readingSafely([this](sdbus::Message& m) { trackListChanged(m); })));
  // A player that connects meanwhile may be both listed and announced by a signal; join() ignores
  // the second report.
  addPresentPlayers();
}

Bus::~Bus() = default;

void Bus::process() {
  // Drains everything that is waiting, so one call may run many handlers and replies.
  while (connection_->processPendingRequest()) {
  }
}

// The players already there are numbered in the order they connected.
void Bus::addPresentPlayers() {
  std::vector<std::string> names;
  // Not guarded, unlike the calls for each name: if the list cannot be had, the error leaves the
  // constructor.
  daemon_->callMethod("ListNames")
      .onInterface(DaemonName)
      .withTimeout(DaemonWait)
      .storeResultsTo(names);
  std::vector<std::pair<std::string, std::string>> owned;  // name, owner
  for (const std::string& name : names) {
    if (!isPlayerName(name)) continue;
    std::string owner;
    try {
      daemon_->callMethod("GetNameOwner")
          .onInterface(DaemonName)
          .withArguments(name)
          .withTimeout(DaemonWait)
          .storeResultsTo(owner);
    } catch (const sdbus::Error&) {
      continue;  // gone since the list was made
    }
    owned.emplace_back(name, owner);
  }
  std::sort(owned.begin(), owned.end(), [](const auto& a, const auto& b) {
    return connectionOrderOf(a.second) < connectionOrderOf(b.second);
  });
  for (const auto& [name, owner] : owned) join(name, owner);
}

void Bus::nameOwnerChanged(sdbus::Message& message) {
  std::string name;
  std::string oldOwner;
  std::string newOwner;
  message >> name >> oldOwner >> newOwner;
  if (!isPlayerName(name)) return;
  // When a name passes from one connection to another, both owners are set. The old one must leave
  // first, or join() could find its process still present and turn the new one away.
  if (!oldOwner.empty()) leave(name, oldOwner);
  if (!newOwner.empty()) join(name, newOwner);
}

void Bus::propertiesChanged(sdbus::Message& message) {
  BusPlayer* player = byOwner(message.getSender());
  if (player == nullptr) return;
  std::string interface;
  Properties changed;
  std::vector<std::string> invalidated;
  message >> interface >> changed >> invalidated;
  // Taken in before the test below, so a HasTrackList that has just become true already counts.
  takeProperties(player->facts, interface, changed);
  const bool trackListNews = interface == TrackListInterface ||
                             (interface == RootInterface && changed.contains("HasTrackList"));
  if (trackListNews && player->facts.hasTrackList) askAll(*player, TrackListInterface);
}

// Tracks added, removed or replaced: the list is asked for again.
void Bus::trackListChanged(sdbus::Message& message) {
  BusPlayer* player = byOwner(message.getSender());
  if (player != nullptr && player->facts.hasTrackList) askAll(*player, TrackListInterface);
}

void Bus::join(const std::string& name, const std::string& owner) {
  // One connection may own several player names; only the first to be reported makes a player.
  if (owner.empty() || byOwner(owner) != nullptr || isMirroringProxy(name)) return;
  // A player may own names on several connections (VLC does): it is one player.
  const std::optional<std::uint32_t> process = processOf(owner);
  // If the process is unknown, this check is skipped and the player is added.
  if (process && byProcess(*process) != nullptr) return;
  auto player = std::make_unique<BusPlayer>();
  player->processId = process;
  // Number and window both come from the list's length, which works only because entries are never
  // removed.
  player->number = static_cast<int>(players_.size()) + 1;
  player->window = FirstWindow + WindowStep * static_cast<platform::WindowHandle>(players_.size());
  player->name = name;
  player->owner = owner;
  player->connectionOrder = connectionOrderOf(owner);
  // Addressed to the unique name, so calls keep going to this connection even if the well-known
  // name moves to another.
  player->proxy = sdbus::createProxy(*connection_, owner, PlayerObject);
  trace_.write({{"player", player->number}, {"joined", name}});
  askAll(*player, PlayerInterface);
  askAll(*player, RootInterface);
  // The questions above already hold a reference to the player. Moving the pointer into the list
  // leaves the object itself where it is.
  players_.push_back(std::move(player));
}

void Bus::leave(const std::string& name, const std::string& owner) {
  BusPlayer* player = byOwner(owner);
  // A connection may give up a second name that join() passed over; the player stays until the
  // name it joined under goes.
  if (player == nullptr || player->name != name) return;
  player->present = false;
  player->proxy.reset();  // its questions still open are dropped with it
  trace_.write({{"player", player->number}, {"left", name}});
}

void Bus::askAll(BusPlayer& player, const std::string& interface) {
  player.proxy->callMethodAsync("GetAll")
      .onInterface(PropertiesInterface)
      .withArguments(interface)
      .withTimeout(JoinQuestionWait)
      .uponReplyInvoke(
          [this, &player, interface](const sdbus::Error* error, const Properties& properties) {
            // Set on an error too, so it means that the question is settled, not that it
            // succeeded; playerRead below needs a real answer.
            if (interface == RootInterface) player.facts.rootAnswered = true;
            if (error != nullptr) return;
            takeProperties(player.facts, interface, properties);
            if (interface == PlayerInterface) player.facts.playerRead = true;
            // The track list is asked for only once the root properties announce one. Its own
            // reply matches neither interface tested here, so the chain ends there.
            if (interface == RootInterface && player.facts.hasTrackList)
              askAll(player, TrackListInterface);
          });
}

std::optional<std::uint32_t> Bus::processOf(const std::string& owner) {
  std::uint32_t process = 0;
  try {
    daemon_->callMethod("GetConnectionUnixProcessID")
        .onInterface(DaemonName)
        .withArguments(owner)
        .withTimeout(DaemonWait)
        .storeResultsTo(process);
  } catch (const sdbus::Error&) {
    return std::nullopt;  // gone already, or a bus that does not know
  }
  return process;
}

std::vector<BusPlayer*> Bus::present() const {
  std::vector<BusPlayer*> players;
  for (const auto& player : players_) {
    if (player->present) players.push_back(player.get());
  }
  // Newest connection first, the reverse of the order in which addPresentPlayers() joins them.
  std::sort(players.begin(), players.end(), [](const BusPlayer* a, const BusPlayer* b) {
    return a->connectionOrder > b->connectionOrder;
  });
  return players;
}

BusPlayer* Bus::find(platform::WindowHandle window) const {
  for (const auto& player : players_) {
    if (player->present && player->window == window) return player.get();
  }
  return nullptr;
}

BusPlayer* Bus::byProcess(std::uint32_t process) const {
  for (const auto& player : players_) {
    // A player whose process is unknown never matches, as an empty optional equals no number.
    if (player->present && player->processId == process) return player.get();
  }
  return nullptr;
}

BusPlayer* Bus::byOwner(const std::string& owner) const {
  for (const auto& player : players_) {
    if (player->present && player->owner == owner) return player.get();
  }
  return nullptr;
}

// The player must still be present, since leave() drops the proxy used here. The facts are updated
// before `done` runs, so it can read the new value from them.
void Bus::fetch(BusPlayer& player, const std::string& property, OutcomeHandler done) {
  sdbus::MethodCall call = player.proxy->createMethodCall(PropertiesInterface, "Get");
  call << std::string(PlayerInterface) << property;
  send(player, call,
       [&player, property, done = std::move(done)](Outcome outcome, sdbus::MethodReply& reply) {
         if (outcome == Outcome::Answered) {
           try {
             sdbus::Variant value;
             reply >> value;
             takeProperties(player.facts, PlayerInterface, {{property, value}});
           } catch (const sdbus::Error&) {
             // The player still counts as answering, because send() set that flag before this
             // handler ran.
             outcome = Outcome::Refused;  // an answer of another shape is no answer
           }
         }
         done(outcome);
       });
}

void Bus::assign(BusPlayer& player, const std::string& property, double value) {
  sdbus::MethodCall call = player.proxy->createMethodCall(PropertiesInterface, "Set");
  call << std::string(PlayerInterface) << property << sdbus::Variant(value);
  // Nothing comes back, so a refused value goes unnoticed here and the answering flag stays as it
  // was.
  call.dontExpectReply();
  player.proxy->callMethod(call);
}

void Bus::send(BusPlayer& player, const sdbus::MethodCall& call,
               std::function<void(Outcome, sdbus::MethodReply&)> replied) {
  player.proxy->callMethod(
      call,
      [&player, replied = std::move(replied)](sdbus::MethodReply& reply,
                                              const sdbus::Error* error) {
        Outcome outcome = Outcome::Answered;
        if (error != nullptr) outcome = isTimeout(*error) ? Outcome::Unanswered : Outcome::Refused;
        // A refusal is still a sign of life; only a timeout or a missing reply marks the player as
        // not answering, and the next reply clears that.
        player.answering = outcome != Outcome::Unanswered;
        replied(outcome, reply);
      },
      std::chrono::duration_cast<std::chrono::microseconds>(CallGiveUp));
}

}  // namespace mpris
