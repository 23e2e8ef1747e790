// The window system the players live in: window search, z-order, class names, titles, and each
// player's link that carries messages to it away from the console's thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// A top-level window of another program; 0 means none.
using WindowHandle = std::uintptr_t;

// A window message to a player: the message and its two parameters.
struct WindowMessage {
  std::uint32_t message = 0;
  std::uint32_t wParam = 0;
  std::int32_t lParam = 0;
  // The file a load names (as WM_COPYDATA carries it); empty for every other message.
  std::string text;

  bool operator==(const WindowMessage&) const = default;
};

// What became of a message: the owner answered; the window was gone (it answers 0); or the link
// gave up on an owner that took far too long, not knowing whether the message was taken.
enum class Delivery : std::uint8_t { Answered, Gone, GaveUp };

struct MessageAnswer {
  Delivery delivery = Delivery::Answered;
  std::int32_t value = 0;
};

using AnswerHandler = std::function<void(const MessageAnswer&)>;

// Everything but sendMessage answers at once from what the system keeps, never asking another
// program.
class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  // The topmost window whose class name equals `className`, ignoring case; 0 if none.
  virtual WindowHandle findWindow(const char* className) = 0;
  // The window below `window` in the z-order; 0 at the bottom or for a window that is gone.
  virtual WindowHandle nextWindow(WindowHandle window) = 0;
  // Copies the class name, NUL-terminated and cut to `size` - 1 characters, into `buffer`;
  // returns the number of characters copied, 0 for a window that is gone.
  virtual int className(WindowHandle window, char* buffer, int size) = 0;
  // Copies the window title the same way, as the system keeps it: the window's owner is not
  // asked, so a hung player still shows its title and the read never waits.
  virtual int windowText(WindowHandle window, char* buffer, int size) = 0;
  // Hands the message to the window's link, which sends it after every message handed over for
  // that window before it, away from the caller's thread. `answered` runs later on the caller's
  // thread, where the host's loop takes the links' answers in; never within this call.
  virtual void sendMessage(WindowHandle window, const WindowMessage& message,
                           AnswerHandler answered) = 0;
  // The console dropped a command to the window's player unsent: `line` says which and why.
  // Shown to the user (the standard error stream, the studio window) with the player's name.
  virtual void commandDropped(WindowHandle window, const std::string& line) = 0;
};

}  // namespace platform
