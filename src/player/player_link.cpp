// The player link: the players' queues, the player search, the deck swap.
#include "player/player_link.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "ui/application.h"
#include "ui/host.h"

namespace player {
namespace {

// The query selectors (lParam of WM_USER).
constexpr std::int32_t QueryTime = 105;  // wParam 0: position in ms, 1: length in seconds
constexpr std::int32_t QueryState = 104;
constexpr std::int32_t JumpSelector = 106;  // wParam: target in ms

// The menu commands (wParam of WM_COMMAND).
constexpr std::uint32_t CommandPrevious = 40044;
constexpr std::uint32_t CommandPlay = 40045;
constexpr std::int32_t PlayLParam = 1000;
constexpr std::uint32_t CommandPause = 40046;
constexpr std::uint32_t CommandNext = 40048;
constexpr std::uint32_t CommandForward = 40060;
constexpr std::uint32_t CommandBack = 40061;

// A file to play: WM_COPYDATA with the play-file selector.
constexpr std::uint32_t CopyDataMessage = 74;
constexpr std::int32_t PlayFileSelector = 100;

// Upper-cases ASCII letters only, so the match does not depend on the locale. The zeroed buffer
// and the bound of ClassBufferSize - 1 keep the copy NUL-terminated whatever the length of the
// name.
bool isPlayerClass(const char* className) {
  char upper[ClassBufferSize] = {};
  for (int i = 0; i < ClassBufferSize - 1 && className[i] != '\0'; ++i) {
    const unsigned char c = static_cast<unsigned char>(className[i]);
    upper[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : className[i];
  }
  return std::strcmp(upper, PlayerClassUpper) == 0;
}

platform::WindowMessage menuCommand(std::uint32_t id, std::int32_t lParam = 0) {
  return {CommandMessage, id, lParam, {}};
}

}  // namespace

platform::WindowMessage LengthQuery() {
  return {UserMessage, 1, QueryTime, {}};
}
platform::WindowMessage PositionQuery() {
  return {UserMessage, 0, QueryTime, {}};
}
platform::WindowMessage PlayStateQuery() {
  return {UserMessage, 0, QueryState, {}};
}
// A negative target keeps its 32 bits in the unsigned wParam: -1 travels as 4294967295.
platform::WindowMessage JumpTo(std::int32_t targetMs) {
  return {UserMessage, static_cast<std::uint32_t>(targetMs), JumpSelector, {}};
}
platform::WindowMessage PlaySong() {
  return menuCommand(CommandPlay, PlayLParam);
}
platform::WindowMessage PauseToggle() {
  return menuCommand(CommandPause);
}
platform::WindowMessage PreviousSong() {
  return menuCommand(CommandPrevious);
}
platform::WindowMessage NextSong() {
  return menuCommand(CommandNext);
}
platform::WindowMessage Forward5s() {
  return menuCommand(CommandForward);
}
platform::WindowMessage Back5s() {
  return menuCommand(CommandBack);
}

// The file name travels in the message's text; wParam stays 0 and lParam tells the player what the
// text is for.
platform::WindowMessage PlayFile(std::string file) {
  return {CopyDataMessage, 0, PlayFileSelector, std::move(file)};
}

Sequence Sequence::command(std::string name) {
  return Sequence(std::move(name), true);
}

Sequence Sequence::query() {
  return Sequence({}, false);
}

// Wraps the ready message in a maker, so that pump has one way of getting a message, fixed or made
// late.
Sequence& Sequence::then(const platform::WindowMessage& message, Answered answered) {
  return thenMade([message] { return message; }, std::move(answered));
}

Sequence& Sequence::thenMade(MessageMaker message, Answered answered) {
  steps_.push_back({std::move(message), std::move(answered), {}});
  return *this;
}

// Steps added by the other two methods carry an empty condition, which pump takes as always true.
Sequence& Sequence::thenWhen(std::function<bool()> when, MessageMaker message, Answered answered) {
  steps_.push_back({std::move(message), std::move(answered), std::move(when)});
  return *this;
}

// Holds one handler: a second call replaces the first.
Sequence& Sequence::finally(std::function<void()> ended) {
  ended_ = std::move(ended);
  return *this;
}

PlayerLink::PlayerLink(platform::WindowSystem& windows, ui::Application& app)
    : windows_(windows), app_(app), self_(std::make_shared<PlayerLink*>(this)) {}

PlayerLink::~PlayerLink() {
  *self_ = nullptr;
}

// With an idle queue the first message is handed over within this call, yet its answer handler
// runs later. With handle 0 the handlers have all run before the call returns.
void PlayerLink::send(platform::WindowHandle window, Sequence sequence) {
  if (window == 0) {
    runUnsent(sequence);
    return;
  }
  // The waiting time counts from here, not from when the sequence was built.
  queues_[window].waiting.push_back({std::move(sequence), app_.clock().nowMs(), 0});
  pump(window);
}

// Looks the queue up without creating one. A sequence still counts while its answer handlers run,
// but no longer when its ended handler does, since finish has removed it by then.
bool PlayerLink::busy(platform::WindowHandle window) const {
  const auto queue = queues_.find(window);
  return queue != queues_.end() && (queue->second.sending || !queue->second.waiting.empty());
}

// No player: every answer reads 0 at once, as a missing player's do.
void PlayerLink::runUnsent(Sequence& sequence) {
  // Conditions and message makers are not run here; only the answer handlers are, in step order.
  for (const Sequence::Step& step : sequence.steps_) {
    if (step.answered) step.answered(0);
  }
  if (sequence.ended_) sequence.ended_();
}

// Drives one queue until a message is under way or nothing waits. Both send and answered enter it,
// and the sending flag keeps them to one message at a time per player. It loops because a sequence
// that is dropped, ended or empty sends nothing, and the next one must get its turn at once.
void PlayerLink::pump(platform::WindowHandle window) {
  Queue& queue = queues_[window];
  while (!queue.sending && !queue.waiting.empty()) {
    Waiting& front = queue.waiting.front();
    // Age and player are checked at step 0 only, so a sequence that has begun is not dropped for
    // its age between steps. A step equal to the number of steps marks the end.
    if ((front.step == 0 && !mayStart(window, front)) ||
        front.step == front.sequence.steps_.size()) {
      finish(window, queue);
      continue;
    }
    const Sequence::Step& step = front.sequence.steps_[front.step];
    if (step.when && !step.when()) {
      // Moving past the last step lets the next round end the sequence through finish, so its
      // ended handler still runs.
      front.step = front.sequence.steps_.size();
      continue;
    }
    queue.sending = true;
    // The answer can outlive the link, so the callback holds a weak reference and the handle,
    // never a pointer into the queue.
    std::weak_ptr<PlayerLink*> link = self_;
    windows_.sendMessage(window, front.sequence.steps_[front.step].message(),
                         [link, window](const platform::MessageAnswer& answer) {
                           const auto alive = link.lock();
                           if (alive && *alive != nullptr) (*alive)->answered(window, answer);
                         });
  }
}

bool PlayerLink::mayStart(platform::WindowHandle window, const Waiting& front) {
  const Sequence& sequence = front.sequence;
  // Exactly 2000 ms is still in time: queued at 10000, a sequence may start at 12000 but not at
  // 12001.
  const bool late = app_.clock().nowMs() - front.queuedMs > CommandLifeMs;
  if (late && sequence.command_) {
    windows_.commandDropped(window, sequence.name_ + " was dropped: it waited more than " +
                                        std::to_string(CommandLifeMs / 1000) + " s for its player");
  } else if (!late && sequence.command_ && gone(window)) {
    windows_.commandDropped(window, sequence.name_ + " was dropped: its player is gone");
    return false;
  }
  // A query to a player that is gone passes, so that its handlers get their 0; a late query ends
  // here silently.
  return !late;
}

// A link that gave up on its player does not know what the player took: the rest of the
// sequence is not sent after it.
void PlayerLink::answered(platform::WindowHandle window, const platform::MessageAnswer& answer) {
  const auto found = queues_.find(window);
  if (found == queues_.end() || found->second.waiting.empty()) return;
  Queue& queue = found->second;
  queue.sending = false;
  Waiting& front = queue.waiting.front();
  if (answer.delivery == platform::Delivery::GaveUp) {
    // Reported only when steps remain unsent: giving up on step 0 of 3 is, giving up on the last
    // or only step is not.
    if (front.sequence.command_ && front.step + 1 < front.sequence.steps_.size()) {
      windows_.commandDropped(window,
                              front.sequence.name_ + " was cut short: its player did not answer");
    }
    front.step = front.sequence.steps_.size();
  } else {
    const std::int32_t value = answer.delivery == platform::Delivery::Answered ? answer.value : 0;
    // The handler is copied and the step advanced before the call, because the handler may send to
    // this same player. That enters pump again, which can finish this sequence and destroy the
    // stored handler.
    const Sequence::Answered handler = front.sequence.steps_[front.step++].answered;
    if (handler) app_.guarded([&handler, value] { handler(value); });
  }
  pump(window);
}

void PlayerLink::finish(platform::WindowHandle, Queue& queue) {
  // Taken out before the sequence is removed and run after it, so the handler may queue new
  // requests for the same player.
  const std::function<void()> ended = std::move(queue.waiting.front().sequence.ended_);
  queue.waiting.pop_front();
  if (ended) app_.guarded(ended);
}

bool PlayerLink::gone(platform::WindowHandle window) {
  char className[ClassBufferSize] = {};
  return windows_.className(window, className, ClassBufferSize) == 0;
}

std::string ReadTitle(platform::WindowSystem& windows, platform::WindowHandle window) {
  if (window == 0) return {};
  char buffer[TitleBufferSize] = {};
  windows.windowText(window, buffer, TitleBufferSize);
  // The search stops at the last byte of the buffer, so the title ends there even if no NUL is
  // found.
  return std::string(buffer, std::find(buffer, buffer + TitleBufferSize - 1, '\0'));
}

platform::WindowHandle PlayerLink::nextPlayerBelow(platform::WindowHandle window) {
  // Starts below the given window, so that window itself is never returned; a handle of 0 ends the
  // walk.
  for (window = windows_.nextWindow(window); window != 0; window = windows_.nextWindow(window)) {
    char className[ClassBufferSize] = {};
    windows_.className(window, className, ClassBufferSize);
    if (isPlayerClass(className)) return window;
  }
  return 0;
}

bool PlayerLink::FindPlayers(platform::WindowHandle& first, platform::WindowHandle& second) {
  first = windows_.findWindow(PlayerClass);
  if (first == 0) return false;
  const platform::WindowHandle below = nextPlayerBelow(first);
  if (below == 0) return false;
  second = below;
  return true;
}

void SwapPlayers(platform::WindowHandle& window1, platform::WindowHandle& window2) {
  std::swap(window1, window2);
}

}  // namespace player
