// The MPRIS players as the console's player windows: one window of the players' class per
// player on the bus, newest on top, answering the window messages through MPRIS calls.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "mpris/bus.h"
#include "mpris/requests.h"
#include "mpris/skip_pause.h"
#include "platform/window_system.h"

namespace sim {
class Trace;
}  // namespace sim

namespace mpris {

// Each player's link: its messages go out one after the other as asynchronous calls, whose
// replies the bus takes in process(); the answers are handed to the console in handOver(). The
// pauses that hold a skip's pause go in the same queue, so that they neither overtake the
// console's messages nor come after a command of the DJ's that ends them.
// Commands and jumps are traced as the simulated players trace them, queries when the trace
// asks for them, a message the bus gave up on always, and a command the console dropped.
class PlayerWindows final : public platform::WindowSystem {
 public:
  // A player whose call has waited this long is shown as not answering.
  static constexpr auto AnsweringWithin = std::chrono::milliseconds(100);

  using Clock = std::chrono::steady_clock;

  PlayerWindows(PlayerCalls& bus, sim::Trace& trace,
                std::function<Clock::time_point()> now = &Clock::now);

  platform::WindowHandle findWindow(const char* className) override;
  platform::WindowHandle nextWindow(platform::WindowHandle window) override;
  int className(platform::WindowHandle window, char* buffer, int size) override;
  // "N. <artist> – <title> - Winamp" from what the player last told, never asked for.
  int windowText(platform::WindowHandle window, char* buffer, int size) override;
  void sendMessage(platform::WindowHandle window, const platform::WindowMessage& message,
                   platform::AnswerHandler answered) override;
  // One line on the standard error stream, "corvane: player 2: Play was dropped: ...", traced.
  void commandDropped(platform::WindowHandle window, const std::string& line) override;

  // Hands the answers that came over to the console; a player that left the bus answers what
  // it was sent as a window that is gone. The host's loop calls it after the bus's process().
  void handOver();
  // Whether the player's call under way, if any, has waited less than AnsweringWithin.
  bool answering(const BusPlayer& player) const;
  // The lines of the commands dropped so far, the latest last.
  const std::vector<std::string>& droppedLines() const { return dropped_; }
  // Pauses again a player that plays the song a skip left it paused at.
  void holdSkipPauses() { skipPauses_.look(bus_.everyPlayer(), now_()); }

 private:
  using Done = std::function<void(std::optional<std::int32_t>)>;
  struct Sent {
    platform::WindowMessage message;
    platform::AnswerHandler answered;
    std::uint64_t id = 0;  // tells its reply from a later message's
    Clock::time_point startedAt{};
    bool started = false;
    bool repause = false;  // no message: the Pause that holds a skip's pause
    // A pause toggle of the DJ's while the skip's pause was held: it plays the player.
    bool resumesSkip = false;
  };
  struct Answer {
    platform::AnswerHandler answered;
    platform::MessageAnswer answer;
  };

  void startFirst(platform::WindowHandle window);
  // A message the DJ's command hands over: one that decides the song or the play state ends the
  // player's held skip pause, and the re-pauses waiting in its queue.
  void commandHandedOver(platform::WindowHandle window, Sent& sent);
  // A Pause at the end of the player's queue, unless one is there already.
  void repause(const BusPlayer& player);
  void finishFirst(platform::WindowHandle window, std::uint64_t id, platform::MessageAnswer answer);
  // The message's calls; `done` gets the answer, none when the bus gave up.
  // `file` is the message's text: the URL a load opens.
  void answer(BusPlayer& player, const PlayerRequest& request, const Sent& sent, Done done);
  // A property read; the answer comes from the facts the read brought.
  template <typename AnswerOf>
  void query(BusPlayer& player, const char* property, Done done, AnswerOf answerOf);
  // Previous or Next, and the pause toggle, as a Winamp takes them.
  void changeSong(BusPlayer& player, const char* method, OutcomeHandler done);
  // `resumesSkip`: Play, for a toggle of the DJ's that came while a skip's pause was held.
  void togglePause(BusPlayer& player, bool resumesSkip, OutcomeHandler done);
  // Pause, OpenUri (mpv's MPRIS script replaces the playlist with the one file), Pause: answers 1
  // once the player holds the file paused, 0 when it refused a step or left; traced as
  // {"player":1,"open":"file:///..."} once it opened it.
  void openFile(BusPlayer& player, const std::string& url, Done done);
  // A jump, or the current song to its start: SetPosition on the current track.
  void setPosition(BusPlayer& player, std::int64_t targetMs, OutcomeHandler done);
  void trace(const BusPlayer& player, const platform::WindowMessage& message,
             const PlayerRequest& request, std::optional<std::int32_t> answer, long long waitedMs);

  PlayerCalls& bus_;
  sim::Trace& trace_;
  std::function<Clock::time_point()> now_;
  std::map<platform::WindowHandle, std::deque<Sent>> sent_;
  std::vector<Answer> answers_;  // come, not yet handed over
  std::vector<std::string> dropped_;
  std::uint64_t nextId_ = 1;
  SkipPauses skipPauses_;
};

}  // namespace mpris
