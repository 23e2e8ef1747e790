// The simulated desktop's window search, texts and message routing.
#include "sim/desktop.h"

#include <algorithm>
#include <cstring>

#include "sim/ascii.h"
#include "sim/player.h"

namespace sim {
namespace {

// Copies NUL-terminated, cut to size - 1 characters; the number of characters copied.
int copyText(const std::string& text, char* buffer, int size) {
  // With no room even for the terminator nothing is written. A size of 1 writes only the
  // terminator and also returns 0.
  if (buffer == nullptr || size <= 0) return 0;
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
  // The title stays empty here because windowText asks the player for its current one.
  return push(Window{0, PlayerClassName, {}, &player});
}

platform::WindowHandle Desktop::push(Window window) {
  window.handle = nextHandle_;
  nextHandle_ += HandleStep;
  // The front of the vector is the top of the z-order. Inserting there moves the other entries, so
  // a pointer from find must not be kept across an added window.
  windows_.insert(windows_.begin(), std::move(window));
  return windows_.front().handle;
}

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

// A closed player's entry stays in the vector until removeWindow; this test is what hides it from
// searches and lists. Windows without a player count as present until removed.
bool Desktop::present(const Window& window) const {
  return window.player == nullptr || !window.player->closed();
}

const Desktop::Window* Desktop::find(platform::WindowHandle handle) const {
  // Handle 0 stands for no window, as in the answers of findWindow and nextWindow.
  if (handle == 0) return nullptr;
  const auto it = std::find_if(windows_.begin(), windows_.end(),
                               [handle](const Window& w) { return w.handle == handle; });
  return it != windows_.end() && present(*it) ? &*it : nullptr;
}

bool Desktop::hung(const Window& window, int timeoutMs) {
  if (window.player == nullptr || !window.player->hung()) return false;
  // Counts the time instead of sleeping: two calls bounded at 100 ms to a hung player add 200. A
  // negative bound adds nothing.
  waitedMs_ += std::max(timeoutMs, 0);
  return true;
}

platform::WindowHandle Desktop::findWindow(const char* className) {
  for (const Window& window : windows_) {
    if (present(window) && className != nullptr && equalsIgnoringCase(window.className, className))
      return window.handle;
  }
  return 0;
}

platform::WindowHandle Desktop::nextWindow(platform::WindowHandle window) {
  // A walk ends with 0 when its current window has gone, even if others lie below it. Past this
  // check the search below is sure to find the entry, so stepping the iterator on is valid.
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
  // A window that has gone reads as an empty text, with the buffer still terminated if it has
  // room.
  if (found == nullptr) return copyText({}, buffer, size);
  return copyText(found->player != nullptr ? found->player->title() : found->title, buffer, size);
}

std::optional<std::int32_t> Desktop::sendMessage(platform::WindowHandle window,
                                                 std::uint32_t message, std::uint32_t wParam,
                                                 std::int32_t lParam, int timeoutMs) {
  const Window* found = find(window);
  // Answers 0 at once for a window that has gone or belongs to no player. Only a hung player gives
  // an empty result, so callers can tell a timeout from an answer of 0.
  if (found == nullptr || found->player == nullptr) return 0;
  if (hung(*found, timeoutMs)) return std::nullopt;
  return found->player->receive(message, wParam, lParam);
}

}  // namespace sim
