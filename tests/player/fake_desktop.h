// A desktop of windows in a z-order whose players answer the player link's queries, for tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/window_system.h"

namespace player_test {

// One window: a player when its class is the player's, anything else otherwise. Every message
// it gets is logged; queries answer from its fields.
struct FakeWindow {
  platform::WindowHandle handle = 0;
  std::string className;
  std::string title;
  std::int32_t lengthS = 0;
  std::int32_t positionMs = 0;
  std::int32_t playState = 0;
  bool hung = false;
  // A title read fills the whole buffer, with no terminating zero when the title is as long.
  bool unterminatedTitle = false;
  // The window closes once it has answered this many calls naming it (messages, title and
  // class-name reads); 0: it stays.
  int callsBeforeClosing = 0;
};

// A message as the desktop received it.
struct Message {
  platform::WindowHandle window = 0;
  std::uint32_t message = 0;
  std::uint32_t wParam = 0;
  std::int32_t lParam = 0;
  friend bool operator==(const Message&, const Message&) = default;
};

class FakeDesktop final : public platform::WindowSystem {
 public:
  // Adds a window at the bottom of the z-order, or on top of every other one.
  FakeWindow& addWindow(const std::string& className, const std::string& title = "");
  FakeWindow& addWindowOnTop(const std::string& className, const std::string& title = "");
  // A player's window at the bottom of the z-order (the next one the search finds).
  FakeWindow& addPlayer(const std::string& title, std::int32_t lengthS = 0,
                        std::int32_t positionMs = 0, std::int32_t state = 0);
  FakeWindow& window(platform::WindowHandle handle);
  void closeWindow(platform::WindowHandle handle);

  platform::WindowHandle findWindow(const char* className) override;
  platform::WindowHandle nextWindow(platform::WindowHandle window) override;
  int className(platform::WindowHandle window, char* buffer, int size) override;
  int windowText(platform::WindowHandle window, char* buffer, int size) override;
  // Logs the message; it waits for answer().
  void sendMessage(platform::WindowHandle window, const platform::WindowMessage& message,
                   platform::AnswerHandler answered) override;
  void commandDropped(platform::WindowHandle window, const std::string& line) override;

  // Answers every message waiting whose window is not hung, in the order sent, and those sent
  // meanwhile; a closed window's answer as gone. Returns how many.
  int answer();

  // Every message sent, answered or not, in order.
  std::vector<Message> messages;
  // Title reads, in order.
  std::vector<platform::WindowHandle> titleReads;
  // The lines of the commands the console dropped, with their windows.
  struct Dropped {
    platform::WindowHandle window = 0;
    std::string line;
  };
  std::vector<Dropped> dropped;
  // The class names findWindow was asked for.
  std::vector<std::string> searchedClasses;

 private:
  FakeWindow* lookUp(platform::WindowHandle handle);
  // Counts a call the window answered; it closes when its calls run out.
  void answered(FakeWindow& window);
  std::vector<std::unique_ptr<FakeWindow>>::iterator at(platform::WindowHandle handle);
  FakeWindow& make(const std::string& className, const std::string& title);
  struct Waiting {
    platform::WindowHandle window = 0;
    platform::WindowMessage message;
    platform::AnswerHandler answered;
  };

  // Top first; each window stays where it is in memory, so tests keep references to it.
  std::vector<std::unique_ptr<FakeWindow>> zOrder_;
  platform::WindowHandle nextHandle_ = 0x100;
  std::vector<Waiting> waiting_;
};

}  // namespace player_test
