// The MPRIS players as player windows.
#include "mpris/player_windows.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <utility>

#include "sim/ascii.h"
#include "sim/player.h"
#include "sim/trace.h"

namespace mpris {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr std::int64_t UsPerMs = 1000;
// A skip's pause sent again waits as long as a command of the console's.
constexpr auto SkipPauseWait = std::chrono::milliseconds(50);

// Copies NUL-terminated, cut to size - 1 characters; the number of characters copied.
int copyText(const std::string& text, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  const std::size_t count = std::min(text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, text.data(), count);
  buffer[count] = '\0';
  return static_cast<int>(count);
}

// What a command answers: nothing, once the player took it.
std::optional<std::int32_t> commandAnswer(Outcome outcome) {
  if (outcome == Outcome::Unanswered) return std::nullopt;
  return 0;
}

bool isQuery(const PlayerRequest& request) {
  return request.request == Request::Position || request.request == Request::Length ||
         request.request == Request::PlayState;
}

}  // namespace

PlayerWindows::PlayerWindows(Bus& bus, sim::Trace& trace)
    : bus_(bus), trace_(trace), skipPauses_([&bus](BusPlayer& player) {
        bus.invoke(player, "Pause", SteadyClock::now() + SkipPauseWait);
      }) {}

platform::WindowHandle PlayerWindows::findWindow(const char* className) {
  if (className == nullptr || !sim::equalsIgnoringCase(className, sim::PlayerClassName)) return 0;
  const auto players = bus_.present();
  return players.empty() ? 0 : players.front()->window;
}

platform::WindowHandle PlayerWindows::nextWindow(platform::WindowHandle window) {
  const auto players = bus_.present();
  const auto it = std::find_if(players.begin(), players.end(),
                               [window](const BusPlayer* p) { return p->window == window; });
  if (it == players.end() || std::next(it) == players.end()) return 0;
  return (*std::next(it))->window;
}

int PlayerWindows::className(platform::WindowHandle window, char* buffer, int size) {
  return copyText(bus_.find(window) != nullptr ? sim::PlayerClassName : "", buffer, size);
}

int PlayerWindows::windowText(platform::WindowHandle window, char* buffer, int size) {
  const BusPlayer* player = bus_.find(window);
  if (player == nullptr) return copyText("", buffer, size);
  const PlayerFacts& facts = player->facts;
  return copyText(
      windowTitle(trackNumber(facts.tracks, facts.trackId), songTitle(facts.artist, facts.title)),
      buffer, size);
}

std::optional<std::int32_t> PlayerWindows::sendMessage(platform::WindowHandle window,
                                                       std::uint32_t message, std::uint32_t wParam,
                                                       std::int32_t lParam, int timeoutMs) {
  BusPlayer* player = bus_.find(window);
  if (player == nullptr) return 0;
  const auto request = requestOf(message, wParam, lParam);
  if (!request) return 0;
  const auto start = SteadyClock::now();
  const auto result = answer(*player, *request, start + std::chrono::milliseconds(timeoutMs));
  const auto waited =
      std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start);
  trace(*player, message, wParam, lParam, *request, result, waited.count());
  return result;
}

std::optional<std::int32_t> PlayerWindows::answer(BusPlayer& player, const PlayerRequest& request,
                                                  Deadline deadline) {
  switch (request.request) {
    case Request::Position:
      return query(player, "Position", deadline,
                   [](const PlayerFacts& facts) { return positionAnswer(facts.positionUs); });
    case Request::Length:
      return query(player, "Metadata", deadline,
                   [](const PlayerFacts& facts) { return lengthAnswer(facts.lengthUs); });
    case Request::PlayState:
      return query(player, "PlaybackStatus", deadline,
                   [](const PlayerFacts& facts) { return playStateAnswer(facts.playbackStatus); });
    case Request::Jump: return commandAnswer(setPosition(player, request.targetMs, deadline));
    case Request::Play: {
      player.playsAsWinamp = false;
      skipPauses_.commanded(player);
      const Outcome restart = setPosition(player, 0, deadline);
      if (restart == Outcome::Unanswered) return std::nullopt;
      return commandAnswer(bus_.invoke(player, "Play", deadline));
    }
    case Request::PauseToggle: return commandAnswer(togglePause(player, deadline));
    case Request::Previous: return commandAnswer(changeSong(player, "Previous", deadline));
    case Request::Next: return commandAnswer(changeSong(player, "Next", deadline));
    case Request::Forward: return commandAnswer(bus_.invoke(player, "Seek", deadline, StepUs));
    case Request::Back: return commandAnswer(bus_.invoke(player, "Seek", deadline, -StepUs));
  }
  return 0;
}

template <typename Answer>
std::optional<std::int32_t> PlayerWindows::query(BusPlayer& player, const char* property,
                                                 Deadline deadline, Answer answerOf) {
  switch (bus_.fetch(player, property, deadline)) {
    case Outcome::Unanswered: return std::nullopt;
    case Outcome::Refused: return 0;
    case Outcome::Answered: break;
  }
  return answerOf(player.facts);
}

// A Winamp plays the song it changes to, also out of a pause, while an MPRIS player keeps its
// pause. The player is not started here, where the new song would be heard before the pause
// toggle that a skip sends next: it counts as playing for that toggle instead, which so leaves
// it paused, as a skipped Winamp is.
Outcome PlayerWindows::changeSong(BusPlayer& player, const char* method, Deadline deadline) {
  skipPauses_.commanded(player);
  const bool paused = player.playsAsWinamp || player.facts.playbackStatus == "Paused";
  const Outcome outcome = bus_.invoke(player, method, deadline);
  player.playsAsWinamp = paused && outcome == Outcome::Answered;
  return outcome;
}

// A player may ignore a pause that comes right after the song change and play the new song:
// the pause is watched for a while.
Outcome PlayerWindows::togglePause(BusPlayer& player, Deadline deadline) {
  if (std::exchange(player.playsAsWinamp, false)) {
    skipPauses_.skipped(player, SteadyClock::now());
    return bus_.invoke(player, "Pause", deadline);
  }
  skipPauses_.commanded(player);
  return bus_.invoke(player, "PlayPause", deadline);
}

// MPRIS has a player ignore a SetPosition on a track that is no longer its current one, and a
// command just before (a skip) may have changed it: the track id is asked for first. A player
// that names no track has no position to go to.
Outcome PlayerWindows::setPosition(BusPlayer& player, std::int64_t targetMs, Deadline deadline) {
  if (bus_.fetch(player, "Metadata", deadline) == Outcome::Unanswered) return Outcome::Unanswered;
  return bus_.invoke(player, "SetPosition", deadline, sdbus::ObjectPath(player.facts.trackId),
                     targetMs * UsPerMs);
}

void PlayerWindows::trace(const BusPlayer& player, std::uint32_t message, std::uint32_t wParam,
                          std::int32_t lParam, const PlayerRequest& request,
                          std::optional<std::int32_t> answer, long long waitedMs) {
  if (!answer) {
    trace_.write({{"player", player.number},
                  {"message", message},
                  {"wparam", wParam},
                  {"lparam", lParam},
                  {"unanswered", sim::TraceFlag{true}},
                  {"waitedMs", waitedMs}});
  } else if (request.request == Request::Jump) {
    trace_.write({{"player", player.number}, {"jump", request.targetMs}});
  } else if (!isQuery(request)) {
    trace_.write({{"player", player.number}, {"command", wParam}, {"lparam", lParam}});
  } else if (trace_.queriesTraced()) {
    trace_.write(
        {{"player", player.number}, {"query", lParam}, {"wparam", wParam}, {"answer", *answer}});
  }
}

}  // namespace mpris
