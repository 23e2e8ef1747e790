// The simulated desktop: top-level windows in a z-order, the players' among them.
#pragma once

#include <cstdint>
#include <optional>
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
  // How long callers have waited in total for hung players, in ms: the bound of each call
  // that found its player hung. Nobody is really kept waiting.
  long long waitedMs() const { return waitedMs_; }

  platform::WindowHandle findWindow(const char* className) override;
  platform::WindowHandle nextWindow(platform::WindowHandle window) override;
  int className(platform::WindowHandle window, char* buffer, int size) override;
  int windowText(platform::WindowHandle window, char* buffer, int size) override;
  std::optional<std::int32_t> sendMessage(platform::WindowHandle window, std::uint32_t message,
                                          std::uint32_t wParam, std::int32_t lParam,
                                          int timeoutMs) override;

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
  bool hung(const Window& window, int timeoutMs);

  std::vector<Window> windows_;  // top first
  platform::WindowHandle nextHandle_ = 0x10010;
  long long waitedMs_ = 0;
};

}  // namespace sim
