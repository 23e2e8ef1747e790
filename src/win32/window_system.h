// The players' window system over user32: window search, z-order, class names, titles, and a
// thread per player window that sends it the console's messages.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/window_system.h"

namespace win32 {

// The thread message that wakes the interface thread's loop when players answered.
constexpr unsigned PlayersAnswered = 0x8000 + 0x50;  // WM_APP + 0x50

class WindowSystem final : public platform::WindowSystem {
 public:
  // Made on the interface thread, which the links wake with PlayersAnswered. The links' threads
  // are let go when it ends: one waiting on a hung player ends with the process.
  WindowSystem();
  ~WindowSystem() override;
  WindowSystem(const WindowSystem&) = delete;
  WindowSystem& operator=(const WindowSystem&) = delete;

  platform::WindowHandle findWindow(const char* className) override;
  platform::WindowHandle nextWindow(platform::WindowHandle window) override;
  int className(platform::WindowHandle window, char* buffer, int size) override;
  // GetWindowTextA: the system answers with another program's title without asking that
  // program, so a hung player never holds the read up (its title still reads while it hangs).
  int windowText(platform::WindowHandle window, char* buffer, int size) override;
  // The window's own thread sends it with SendMessageTimeoutA, one message after the other,
  // and gives up on an owner that has not answered one in GiveUpMs.
  void sendMessage(platform::WindowHandle window, const platform::WindowMessage& message,
                   platform::AnswerHandler answered) override;
  // One line on the standard error stream.
  void commandDropped(platform::WindowHandle window, const std::string& line) override;

  // Hands the answers that came over to the console; the loop calls it when it wakes.
  void handOver();

  static constexpr unsigned GiveUpMs = 5000;

 private:
  struct Sent {
    platform::WindowMessage message;
    platform::AnswerHandler answered;
  };
  struct Answer {
    platform::AnswerHandler answered;
    platform::MessageAnswer answer;
  };
  // A player window's messages waiting for its thread.
  struct Link {
    std::deque<Sent> waiting;
    std::condition_variable wake;
  };
  // What the links' threads share with the interface thread; a thread holds it for as long as
  // it runs, so that one still waiting on a hung player when the console ends finds it there.
  struct Shared {
    unsigned long interfaceThread = 0;
    std::mutex mutex;  // guards everything below
    std::map<platform::WindowHandle, std::shared_ptr<Link>> links;
    std::vector<Answer> answers;
    bool stop = false;
  };

  static void run(std::shared_ptr<Shared> shared, platform::WindowHandle window,
                  std::shared_ptr<Link> link);

  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

}  // namespace win32
