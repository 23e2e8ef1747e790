// The player link: each player's queue of requests, sent through its own link so that the
// console's thread never waits on a player, and the player search.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/window_system.h"

namespace ui {
class Application;
}  // namespace ui

namespace player {

// The window messages of the requests: WM_USER and WM_COMMAND.
constexpr std::uint32_t UserMessage = 1024;
constexpr std::uint32_t CommandMessage = 273;

// A command that waited longer than this for its player is dropped instead of sent: a deck
// starting on air long after the press is worse than none.
constexpr int CommandLifeMs = 2000;

// The title buffer: at most 39 characters and the NUL.
constexpr int TitleBufferSize = 40;
// The class-name buffer of the player search.
constexpr int ClassBufferSize = 30;
// The class the player search looks for; class names match regardless of case.
constexpr const char* PlayerClass = "WINAMP v1.x";
constexpr const char* PlayerClassUpper = "WINAMP V1.X";

// Play-state answers; any other answer means neither.
constexpr std::int32_t StatePlaying = 1;
constexpr std::int32_t StatePaused = 3;

// The requests, as window messages.
platform::WindowMessage LengthQuery();     // song length in seconds; 0 = no length
platform::WindowMessage PositionQuery();   // position in ms as answered: -1 while stopped
platform::WindowMessage PlayStateQuery();  // StatePlaying, StatePaused or anything else
platform::WindowMessage JumpTo(std::int32_t targetMs);
platform::WindowMessage PlaySong();  // the current song from its start
platform::WindowMessage PauseToggle();
platform::WindowMessage PreviousSong();
platform::WindowMessage NextSong();
platform::WindowMessage Forward5s();
platform::WindowMessage Back5s();
// The player takes `file` (a file:// URL on MPRIS) as its song, paused at its start; answers 1
// when it did, 0 when it refused.
platform::WindowMessage PlayFile(std::string file);

// The window title up to its NUL, at most 39 characters, as the system keeps it; empty for 0.
std::string ReadTitle(platform::WindowSystem& windows, platform::WindowHandle window);

// Requests that run one after the other in one player's queue, each sent once the one before
// it was answered, so that a handler that needs an answer to go on is one sequence and what the
// DJ asks later of that player waits behind it. A new kind of command is a new sequence.
class Sequence {
 public:
  // What an answer is handed to: the player's answer, 0 from a player that is gone.
  using Answered = std::function<void(std::int32_t answer)>;
  using MessageMaker = std::function<platform::WindowMessage()>;

  // A command of the DJ's; `name` ("Play", "Set_Cue") names it in the line that says it was
  // dropped.
  static Sequence command(std::string name);
  // A question of the console's own (the status poll, a bar's hint): when it waited too long it
  // is dropped without a word, and a player that is gone answers it 0.
  static Sequence query();

  Sequence& then(const platform::WindowMessage& message, Answered answered = {});
  // A request made when its turn comes, from what the answers before it told.
  Sequence& thenMade(MessageMaker message, Answered answered = {});
  // A request sent only when `when` holds at its turn; otherwise the sequence ends there.
  Sequence& thenWhen(std::function<bool()> when, MessageMaker message, Answered answered = {});
  // Runs once the sequence has ended in any way: done, dropped or given up on.
  Sequence& finally(std::function<void()> ended);

 private:
  friend class PlayerLink;
  struct Step {
    MessageMaker message;
    Answered answered;
    std::function<bool()> when;
  };

  // Room for the poll's four requests, made once.
  static constexpr std::size_t UsualSteps = 4;

  Sequence(std::string name, bool isCommand) : name_(std::move(name)), command_(isCommand) {
    steps_.reserve(UsualSteps);
  }

  std::string name_;
  bool command_ = false;
  std::vector<Step> steps_;
  std::function<void()> ended_;
};

// Each player has one queue, whichever deck or decks it serves: a deck swap does not move what
// waits, and one player on both decks has one queue. A sequence for a handle of 0 (no player)
// runs at once, every answer 0, sending nothing. The answers' handlers run on the console's
// thread through the application's guard, so that a failure in one goes to the general error
// report.
class PlayerLink {
 public:
  PlayerLink(platform::WindowSystem& windows, ui::Application& app);
  ~PlayerLink();
  PlayerLink(const PlayerLink&) = delete;
  PlayerLink& operator=(const PlayerLink&) = delete;

  // Puts the sequence at the end of the window's player's queue.
  void send(platform::WindowHandle window, Sequence sequence);
  // Whether the window's player has requests waiting or under way.
  bool busy(platform::WindowHandle window) const;

  // Deck 1 gets the player highest in the z-order, deck 2 the next one below. `first` is
  // stored even when 0; `second` keeps its value when no second player is found.
  bool FindPlayers(platform::WindowHandle& first, platform::WindowHandle& second);
  // ReadTitle on the link's window system.
  std::string titleRead(platform::WindowHandle window) { return ReadTitle(windows_, window); }

 private:
  struct Waiting {
    Sequence sequence;
    std::int64_t queuedMs = 0;
    std::size_t step = 0;
  };
  struct Queue {
    std::deque<Waiting> waiting;
    bool sending = false;
  };

  void runUnsent(Sequence& sequence);
  void pump(platform::WindowHandle window);
  // Whether the front of the queue may start: not too old, its player not gone.
  bool mayStart(platform::WindowHandle window, const Waiting& front);
  void answered(platform::WindowHandle window, const platform::MessageAnswer& answer);
  void finish(platform::WindowHandle window, Queue& queue);
  bool gone(platform::WindowHandle window);
  platform::WindowHandle nextPlayerBelow(platform::WindowHandle window);

  platform::WindowSystem& windows_;
  ui::Application& app_;
  std::map<platform::WindowHandle, Queue> queues_;
  // Answers that arrive after the link is gone find it so and are passed over.
  std::shared_ptr<PlayerLink*> self_;
};

// The deck swap (a right press on Options_Panel): exchanges the two deck windows, nothing else.
void SwapPlayers(platform::WindowHandle& window1, platform::WindowHandle& window2);

}  // namespace player
