// The players' window system over user32: window search, z-order, class names, titles, messages.
#pragma once

#include "platform/window_system.h"

namespace win32 {

class WindowSystem final : public platform::WindowSystem {
 public:
  platform::WindowHandle findWindow(const char* className) override;
  platform::WindowHandle nextWindow(platform::WindowHandle window) override;
  int className(platform::WindowHandle window, char* buffer, int size) override;
  // GetWindowTextA: the system answers with another program's title without asking that
  // program, so a hung player never holds the read up and needs no bound (its title still
  // reads while it hangs, as it does for the console on Windows).
  int windowText(platform::WindowHandle window, char* buffer, int size) override;
  // SendMessageTimeoutA, giving up on an owner that hangs or does not answer in `timeoutMs`.
  std::optional<std::int32_t> sendMessage(platform::WindowHandle window, std::uint32_t message,
                                          std::uint32_t wParam, std::int32_t lParam,
                                          int timeoutMs) override;
};

}  // namespace win32
