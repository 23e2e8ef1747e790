// The window system the players live in: window search, z-order, class names, titles, messages.
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// A top-level window of another program; 0 means none.
using WindowHandle = std::uintptr_t;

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
  // Sends a message and waits at most `timeoutMs` for the answer. An empty result means the
  // window's owner did not answer in time (or hangs); a window that is gone answers 0.
  virtual std::optional<std::int32_t> sendMessage(WindowHandle window, std::uint32_t message,
                                                  std::uint32_t wParam, std::int32_t lParam,
                                                  int timeoutMs) = 0;
};

}  // namespace platform
