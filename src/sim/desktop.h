// The simulated desktop: top-level windows in a z-order, the players' among them.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/window_system.h"

namespace sim {

class Player;

class Desktop final : public platform::WindowSystem {
 public:
  // Puts a window of another program on top of the z-order.
  platform::WindowHandle addWindow(std::string className, std::string title);
  // Puts a player's window, class "Winamp v1.x", on top of the z-order. The player outlives
  // the desktop's use of it; its window goes when the player closes.
  platform::WindowHandle addPlayerWindow(Player& player);
  void removeWindow(platform::WindowHandle window);

  // The windows there are, top first.
  std::vector<platform::WindowHandle> zOrder() const;

  // The players' links, run on studio time: answers every message its player can answer at
  // `nowMs`, each player's in the order sent, and hands the answers over. A hung player's wait
  // until its hang is over; a slow player answers each its delay after it came to it. Answers
  // that send more are answered in the same run when they can be.
  void deliver(long long nowMs);
  // Messages not answered yet, to every window.
  int unanswered() const;
  // Where the dropped commands go: the player's number (0 for a window of no player) and the
  // line; the lines are kept too, named after their players ("player 1: Play was dropped: ...").
  void setDroppedLineSink(std::function<void(int player, const std::string& line)> sink) {
    sink_ = std::move(sink);
  }
  const std::vector<std::string>& droppedLines() const { return droppedLines_; }

  platform::WindowHandle findWindow(const char* className) override;
  platform::WindowHandle nextWindow(platform::WindowHandle window) override;
  int className(platform::WindowHandle window, char* buffer, int size) override;
  int windowText(platform::WindowHandle window, char* buffer, int size) override;
  void sendMessage(platform::WindowHandle window, const platform::WindowMessage& message,
                   platform::AnswerHandler answered) override;
  void commandDropped(platform::WindowHandle window, const std::string& line) override;

 private:
  struct Window {
    platform::WindowHandle handle = 0;
    std::string className;
    std::string title;
    Player* player = nullptr;
  };

  platform::WindowHandle push(Window window);
  // The window if it is still there; a closed player's window is gone.
  const Window* find(platform::WindowHandle handle) const;
  bool present(const Window& window) const;
  // Answers the first message waiting for the window when it can; whether it did.
  bool answerFirst(platform::WindowHandle window, long long nowMs);

  struct Sent {
    platform::WindowMessage message;
    platform::AnswerHandler answered;
    long long sentAtMs = 0;
    long long answerAtMs = -1;  // set when the player comes to it
  };

  std::vector<Window> windows_;  // top first
  platform::WindowHandle nextHandle_ = 0x10010;
  std::map<platform::WindowHandle, std::deque<Sent>> sent_;
  // When each player last answered; a slow one comes to a message from then or its sending.
  std::map<platform::WindowHandle, long long> answeredAtMs_;
  long long nowMs_ = 0;  // of the last deliver()
  std::function<void(int, const std::string&)> sink_;
  std::vector<std::string> droppedLines_;
};

}  // namespace sim
