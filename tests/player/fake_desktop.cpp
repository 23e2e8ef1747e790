// A desktop of windows in a z-order, for tests.
#include "fake_desktop.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace player_test {
namespace {

bool sameIgnoringCase(const std::string& a, const std::string& b) {
  // With both ends given, texts of different lengths compare unequal instead of being read past
  // the shorter one's end.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // The casts keep characters above 0x7F from reaching toupper as negative values, which is
    // undefined behaviour.
    return std::toupper(static_cast<unsigned char>(x)) ==
           std::toupper(static_cast<unsigned char>(y));
  });
}

// Copies `text` cut to size - 1 characters and NUL-terminated, as the window system does.
int copyCut(const std::string& text, char* buffer, int size) {
  if (size <= 0) return 0;
  // A text of 10 characters and a size of 4 give 3 characters, a zero at index 3 and a return of
  // 3.
  const int count = std::min(static_cast<int>(text.size()), size - 1);
  std::memcpy(buffer, text.data(), static_cast<std::size_t>(count));
  buffer[count] = '\0';
  return count;
}

// Copies the whole of `size` bytes when the text is as long, leaving no room for a zero.
int copyUnterminated(const std::string& text, char* buffer, int size) {
  if (size <= 0) return 0;
  const int count = std::min(static_cast<int>(text.size()), size);
  std::memcpy(buffer, text.data(), static_cast<std::size_t>(count));
  // With a size of 40, a text of 39 characters still gets its zero at index 39; one of 40 or more
  // fills the buffer and returns 40, so the caller has to go by the count.
  if (count < size) buffer[count] = '\0';
  return count;
}

// The answers a player gives to the queries; commands answer 0.
std::int32_t answerOf(const FakeWindow& window, std::uint32_t message, std::uint32_t wParam,
                      std::int32_t lParam) {
  if (message != 1024) return 0;
  // wParam chooses between the two times: 1 gives the length, any other value the position.
  if (lParam == 105) return wParam == 1 ? window.lengthS : window.positionMs;
  if (lParam == 104) return window.playState;
  return 0;
}

}  // namespace

FakeWindow& FakeDesktop::make(const std::string& className, const std::string& title) {
  auto window = std::make_unique<FakeWindow>();
  // Handles only count up, so a closed window's handle is not given to a later one and keeps
  // reading as gone.
  window->handle = nextHandle_++;
  window->className = className;
  window->title = title;
  return *zOrder_.emplace_back(std::move(window));
}

FakeWindow& FakeDesktop::addWindow(const std::string& className, const std::string& title) {
  return make(className, title);
}

FakeWindow& FakeDesktop::addWindowOnTop(const std::string& className, const std::string& title) {
  make(className, title);
  // Moves the window just appended to the front and shifts the others down in their order: A, B, C
  // becomes C, A, B.
  std::rotate(zOrder_.begin(), zOrder_.end() - 1, zOrder_.end());
  return *zOrder_.front();
}

FakeWindow& FakeDesktop::addPlayer(const std::string& title, std::int32_t lengthS,
                                   std::int32_t positionMs, std::int32_t state) {
  FakeWindow& player = make("Winamp v1.x", title);
  player.lengthS = lengthS;
  player.positionMs = positionMs;
  player.playState = state;
  return player;
}

std::vector<std::unique_ptr<FakeWindow>>::iterator FakeDesktop::at(platform::WindowHandle handle) {
  return std::find_if(zOrder_.begin(), zOrder_.end(),
                      [handle](const auto& w) { return w->handle == handle; });
}

FakeWindow* FakeDesktop::lookUp(platform::WindowHandle handle) {
  const auto it = at(handle);
  return it == zOrder_.end() ? nullptr : it->get();
}

FakeWindow& FakeDesktop::window(platform::WindowHandle handle) {
  FakeWindow* found = lookUp(handle);
  if (found == nullptr) throw std::logic_error("no such window");
  return *found;
}

// Destroys the window, so references to it end here; an unknown handle is ignored. Its waiting
// messages stay queued until answer() reports them as gone.
void FakeDesktop::closeWindow(platform::WindowHandle handle) {
  const auto it = at(handle);
  if (it != zOrder_.end()) zOrder_.erase(it);
}

void FakeDesktop::answered(FakeWindow& window) {
  // A count of 2 drops to 1 and the window stays; a count of 1 drops to 0 and it closes. The
  // caller must not use the window after this call.
  if (window.callsBeforeClosing <= 0 || --window.callsBeforeClosing > 0) return;
  closeWindow(window.handle);
}

platform::WindowHandle FakeDesktop::findWindow(const char* className) {
  searchedClasses.emplace_back(className);
  const auto it = std::find_if(zOrder_.begin(), zOrder_.end(), [className](const auto& w) {
    return sameIgnoringCase(w->className, className);
  });
  return it == zOrder_.end() ? 0 : (*it)->handle;
}

platform::WindowHandle FakeDesktop::nextWindow(platform::WindowHandle window) {
  const auto it = at(window);
  // A window that has closed has no successor, so a walk down the z-order that stands on it ends
  // with 0, as at the bottom.
  if (it == zOrder_.end() || it + 1 == zOrder_.end()) return 0;
  return (*(it + 1))->handle;
}

int FakeDesktop::className(platform::WindowHandle window, char* buffer, int size) {
  FakeWindow* found = lookUp(window);
  // A closed window reads as an empty text of length 0 and uses up no call.
  if (found == nullptr) return copyCut({}, buffer, size);
  const int count = copyCut(found->className, buffer, size);
  answered(*found);
  return count;
}

int FakeDesktop::windowText(platform::WindowHandle window, char* buffer, int size) {
  // Logged before the lookup, so reads of closed windows are recorded too.
  titleReads.push_back(window);
  FakeWindow* found = lookUp(window);
  if (found == nullptr) return copyCut({}, buffer, size);
  const int count = found->unterminatedTitle ? copyUnterminated(found->title, buffer, size)
                                             : copyCut(found->title, buffer, size);
  answered(*found);
  return count;
}

void FakeDesktop::sendMessage(platform::WindowHandle window, const platform::WindowMessage& message,
                              platform::AnswerHandler answered) {
  messages.push_back({window, message.message, message.wParam, message.lParam});
  waiting_.push_back({window, message, std::move(answered)});
}

void FakeDesktop::commandDropped(platform::WindowHandle window, const std::string& line) {
  dropped.push_back({window, line});
}

int FakeDesktop::answer() {
  int count = 0;
  for (bool answeredOne = true; answeredOne;) {
    answeredOne = false;
    // Each answer starts a new scan from the oldest message, passing over those of hung windows,
    // which stay queued. The outer loop ends after a scan that answers nothing.
    for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
      FakeWindow* found = lookUp(it->window);
      if (found != nullptr && found->hung) continue;
      platform::MessageAnswer reply{platform::Delivery::Gone, 0};
      if (found != nullptr) {
        // The reply is taken before the call is counted, as counting it may destroy the window.
        // The message that uses up the last call is thus still answered, and the next one to that
        // window is gone.
        reply = {platform::Delivery::Answered,
                 answerOf(*found, it->message.message, it->message.wParam, it->message.lParam)};
        answered(*found);
      }
      // The handler is moved out and its entry erased before it runs: it may send further
      // messages, which can reallocate waiting_ and invalidate the iterator. For the same reason
      // the scan is left afterwards.
      const platform::AnswerHandler handler = std::move(it->answered);
      waiting_.erase(it);
      ++count;
      if (handler) handler(reply);
      answeredOne = true;
      break;
    }
  }
  return count;
}

}  // namespace player_test
