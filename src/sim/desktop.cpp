// The simulated desktop's window search, texts and message routing.
#include "sim/desktop.h"

#include <algorithm>
#include <cstring>

#include "sim/ascii.h"
#include "sim/player.h"

namespace sim {
namespace {

// The play-file request is split off because its song travels in the message's text, which
// receive() has no parameter for. A CopyData message with another lParam falls through to
// receive(), which answers 0.
std::int32_t answerOf(Player& player, const platform::WindowMessage& message) {
  if (message.message == player_message::CopyData && message.lParam == player_message::PlayFile) {
    return player.playFile(message.text, message.wParam);
  }
  return player.receive(message.message, message.wParam, message.lParam);
}

// Copies NUL-terminated, cut to size - 1 characters; the number of characters copied.
int copyText(const std::string& text, char* buffer, int size) {
  // Without this check a size of 0 would turn size - 1 into a huge unsigned count. A null buffer
  // or a size below 1 leaves the buffer untouched.
  if (buffer == nullptr || size <= 0) return 0;
  // One byte is kept for the NUL: "Winamp v1.x" has 11 characters, so a buffer of 8 gets the first
  // 7 and the answer is 7. A size of 1 yields just the NUL and 0.
  const std::size_t count = std::min(text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, text.data(), count);
  buffer[count] = '\0';
  return static_cast<int>(count);
}

// Window handles step like real ones and are never used twice.
constexpr platform::WindowHandle HandleStep = 0x10;

}  // namespace

platform::WindowHandle Desktop::addWindow(std::string className, std::string title) {
  return push(Window{0, std::move(className), std::move(title), nullptr});
}

platform::WindowHandle Desktop::addPlayerWindow(Player& player) {
  // The title stays empty because windowText() asks the player for it each time, so it follows the
  // current song.
  return push(Window{0, PlayerClassName, {}, &player});
}

platform::WindowHandle Desktop::push(Window window) {
  window.handle = nextHandle_;
  nextHandle_ += HandleStep;
  // The front of the vector is the top of the z-order. Inserting there moves the other entries, so
  // a Window pointer from find() must not be kept across a push.
  windows_.insert(windows_.begin(), std::move(window));
  return windows_.front().handle;
}

// Messages still queued for the window stay in sent_; the next deliver() answers them as Gone.
void Desktop::removeWindow(platform::WindowHandle window) {
  std::erase_if(windows_, [window](const Window& w) { return w.handle == window; });
}

std::vector<platform::WindowHandle> Desktop::zOrder() const {
  std::vector<platform::WindowHandle> handles;
  for (const Window& window : windows_) {
    if (present(window)) handles.push_back(window.handle);
  }
  return handles;
}

bool Desktop::present(const Window& window) const {
  return window.player == nullptr || !window.player->closed();
}

const Desktop::Window* Desktop::find(platform::WindowHandle handle) const {
  if (handle == 0) return nullptr;
  const auto it = std::find_if(windows_.begin(), windows_.end(),
                               [handle](const Window& w) { return w.handle == handle; });
  return it != windows_.end() && present(*it) ? &*it : nullptr;
}

platform::WindowHandle Desktop::findWindow(const char* className) {
  for (const Window& window : windows_) {
    if (present(window) && className != nullptr && equalsIgnoringCase(window.className, className))
      return window.handle;
  }
  return 0;
}

// A window that has gone in the meantime ends the walk with 0. Since find() has already succeeded,
// the second search cannot reach end(), and the ++it below has an entry to step from.
platform::WindowHandle Desktop::nextWindow(platform::WindowHandle window) {
  if (find(window) == nullptr) return 0;
  auto it = std::find_if(windows_.begin(), windows_.end(),
                         [window](const Window& w) { return w.handle == window; });
  for (++it; it != windows_.end(); ++it) {
    if (present(*it)) return it->handle;
  }
  return 0;
}

int Desktop::className(platform::WindowHandle window, char* buffer, int size) {
  const Window* found = find(window);
  return copyText(found != nullptr ? found->className : std::string(), buffer, size);
}

int Desktop::windowText(platform::WindowHandle window, char* buffer, int size) {
  const Window* found = find(window);
  if (found == nullptr) return copyText({}, buffer, size);
  return copyText(found->player != nullptr ? found->player->title() : found->title, buffer, size);
}

void Desktop::sendMessage(platform::WindowHandle window, const platform::WindowMessage& message,
                          platform::AnswerHandler answered) {
  // The sending time is that of the last deliver(), not of a clock of its own, and a slow player's
  // delay is counted from it.
  sent_[window].push_back({message, std::move(answered), nowMs_});
}

void Desktop::deliver(long long nowMs) {
  nowMs_ = nowMs;
  // Passes repeat until one answers nothing. The waiting windows are listed before the handlers of
  // a pass run, so a window that first gets a message from a handler has its turn in the next
  // pass.
  for (bool answered = true; answered;) {
    answered = false;
    std::vector<platform::WindowHandle> windows;
    for (const auto& [window, messages] : sent_) {
      if (!messages.empty()) windows.push_back(window);
    }
    for (const platform::WindowHandle window : windows) {
      while (answerFirst(window, nowMs)) answered = true;
    }
  }
}

// False leaves the queue as it is: nothing waits, the player hangs, or the first message is not
// due yet. Later messages never overtake the first.
bool Desktop::answerFirst(platform::WindowHandle window, long long nowMs) {
  std::deque<Sent>& messages = sent_[window];
  if (messages.empty()) return false;
  Sent& first = messages.front();
  const Window* found = find(window);
  platform::MessageAnswer answer{platform::Delivery::Gone, 0};
  if (found != nullptr && found->player != nullptr) {
    Player& player = *found->player;
    if (player.hung()) return false;
    if (first.answerAtMs < 0) {
      // The due time is fixed once, from the later of the sending and the previous answer. With a
      // delay of 100 and two messages sent at 0, the first is due at 100; if deliver(120) answers
      // it, the second becomes due at 220.
      first.answerAtMs = std::max(first.sentAtMs, answeredAtMs_[window]) + player.answerDelayMs();
    }
    if (first.answerAtMs > nowMs) return false;
    answer = {platform::Delivery::Answered, answerOf(player, first.message)};
  } else if (found != nullptr) {
    answer = {platform::Delivery::Answered,
              0};  // a window of another program knows no players' messages
  }
  // The handler is moved out and the entry removed before the call, so that a message it sends
  // queues behind the rest and unanswered() no longer counts this one. The reference first is dead
  // after pop_front().
  const platform::AnswerHandler handler = std::move(first.answered);
  messages.pop_front();
  answeredAtMs_[window] = nowMs;
  if (handler) handler(answer);
  return true;
}

int Desktop::unanswered() const {
  int count = 0;
  for (const auto& [window, messages] : sent_) count += static_cast<int>(messages.size());
  return count;
}

void Desktop::commandDropped(platform::WindowHandle window, const std::string& line) {
  // A closed player's window is gone, but it still names its player.
  const auto it = std::find_if(windows_.begin(), windows_.end(),
                               [window](const Window& w) { return w.handle == window; });
  const int number = it != windows_.end() && it->player != nullptr ? it->player->number() : 0;
  const std::string named = number != 0 ? "player " + std::to_string(number) + ": " + line : line;
  // The line is stored before the sink is called, because the studio's sink reads it back through
  // droppedLines().back().
  droppedLines_.push_back(named);
  if (sink_) sink_(number, line);
}

}  // namespace sim
