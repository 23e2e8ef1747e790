// The players' window system over user32.
#include "win32/window_system.h"

#include <windows.h>

#include <cstdio>
#include <thread>
#include <utility>

namespace win32 {
namespace {

// Finds other programs' windows and sends them messages without blocking the interface thread.
// sendMessage() queues a message on its window's link, whose own thread delivers it and waits for
// the answer. The answer goes into a shared list and a PlayersAnswered message wakes the interface
// thread, where handOver() calls the handlers. One mutex guards the links, their queues, the
// answers and the stop flag.
HWND toHwnd(platform::WindowHandle window) {
  return reinterpret_cast<HWND>(window);
}
platform::WindowHandle toHandle(HWND window) {
  return reinterpret_cast<platform::WindowHandle>(window);
}

// Leaves an empty string for callers that return early on a window that is gone; a size of 0
// leaves the buffer untouched.
void clear(char* buffer, int size) {
  if (size > 0) buffer[0] = '\0';
}

// Must differ from the program's other thread message, WM_APP + 0x4D, which is posted to the same
// thread.
static_assert(PlayersAnswered == WM_APP + 0x50);

// One message to a player, waited for on its link's thread.
platform::MessageAnswer deliver(HWND hwnd, const platform::WindowMessage& message) {
  if (!IsWindow(hwnd)) return {platform::Delivery::Gone, 0};
  // A file to play would need WM_COPYDATA's block, which only the library's load sends and
  // there is no library here: it is refused.
  if (message.message == WM_COPYDATA) return {platform::Delivery::Answered, 0};
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutA(hwnd, message.message, message.wParam, message.lParam, SMTO_NORMAL,
                           WindowSystem::GiveUpMs, &answer)) {
    // A player that closed while we waited is gone, not slow.
    if (!IsWindow(hwnd)) return {platform::Delivery::Gone, 0};
    return {platform::Delivery::GaveUp, 0};
  }
  // The answer is cut to 32 signed bits: 0xFFFFFFFF is reported as -1.
  return {platform::Delivery::Answered, static_cast<std::int32_t>(answer)};
}

}  // namespace

WindowSystem::WindowSystem() {
  // Answers are posted to the thread that constructs this object, so it must be the one that calls
  // handOver().
  shared_->interfaceThread = GetCurrentThreadId();
}

WindowSystem::~WindowSystem() {
  // The link threads are told to stop but not waited for, as one may be inside a send. Each holds
  // its own share of Shared and Link, so these outlive this object; messages still waiting are
  // dropped.
  const std::lock_guard lock(shared_->mutex);
  shared_->stop = true;
  for (auto& [window, link] : shared_->links) link->wake.notify_one();
}

platform::WindowHandle WindowSystem::findWindow(const char* className) {
  return toHandle(FindWindowA(className, nullptr));
}

platform::WindowHandle WindowSystem::nextWindow(platform::WindowHandle window) {
  if (!IsWindow(toHwnd(window))) return 0;
  return toHandle(GetWindow(toHwnd(window), GW_HWNDNEXT));
}

int WindowSystem::className(platform::WindowHandle window, char* buffer, int size) {
  clear(buffer, size);
  if (size <= 0 || !IsWindow(toHwnd(window))) return 0;
  return GetClassNameA(toHwnd(window), buffer, size);
}

int WindowSystem::windowText(platform::WindowHandle window, char* buffer, int size) {
  clear(buffer, size);
  if (size <= 0 || !IsWindow(toHwnd(window))) return 0;
  return GetWindowTextA(toHwnd(window), buffer, size);
}

void WindowSystem::sendMessage(platform::WindowHandle window,
                               const platform::WindowMessage& message,
                               platform::AnswerHandler answered) {
  const std::lock_guard lock(shared_->mutex);
  // The first message to a window creates its link and thread. With one thread per window,
  // messages arrive in the order sent and a slow player delays only its own.
  std::shared_ptr<Link>& link = shared_->links[window];
  if (!link) {
    link = std::make_shared<Link>();
    std::thread(run, shared_, window, link).detach();
  }
  link->waiting.push_back({message, std::move(answered)});
  link->wake.notify_one();
}

void WindowSystem::run(std::shared_ptr<Shared> shared, platform::WindowHandle window,
                       std::shared_ptr<Link> link) {
  for (;;) {
    Sent sent;
    {
      std::unique_lock lock(shared->mutex);
      // The condition also covers a message queued before the wait began, whose notification would
      // otherwise be missed.
      link->wake.wait(lock, [&] { return shared->stop || !link->waiting.empty(); });
      if (shared->stop) return;
      sent = std::move(link->waiting.front());
      link->waiting.pop_front();
    }
    // Delivered without the mutex, since it can block for up to GiveUpMs and sendMessage() needs
    // the mutex meanwhile.
    const platform::MessageAnswer answer = deliver(toHwnd(window), sent.message);
    {
      const std::lock_guard lock(shared->mutex);
      if (shared->stop) return;
      shared->answers.push_back({std::move(sent.answered), answer});
    }
    // Posted after the answer is in the list. One handOver() may take several answers, and later
    // wakes then find none.
    PostThreadMessageA(shared->interfaceThread, PlayersAnswered, 0, 0);
  }
}

void WindowSystem::handOver() {
  std::vector<Answer> come;
  {
    const std::lock_guard lock(shared_->mutex);
    // Swapped out so handlers run without the mutex: a handler may call sendMessage(), which locks
    // it.
    come.swap(shared_->answers);
  }
  for (const Answer& answer : come) {
    if (answer.answered) answer.answered(answer.answer);
  }
}

void WindowSystem::commandDropped(platform::WindowHandle window, const std::string& line) {
  std::fprintf(stderr, "corvane: player window %#lx: %s\n", static_cast<unsigned long>(window),
               line.c_str());
  std::fflush(stderr);
}

}  // namespace win32
