// The MPRIS players as the console's player windows: one window of the players' class per
// player on the bus, newest on top, answering the window messages through MPRIS calls.
#pragma once

#include <cstdint>
#include <optional>

#include "mpris/bus.h"
#include "mpris/requests.h"
#include "mpris/skip_pause.h"
#include "platform/window_system.h"

namespace sim {
class Trace;
}  // namespace sim

namespace mpris {

// A message waits at most its bound for all its calls together. Commands and jumps are traced
// as the simulated players trace them, queries when the trace asks for them, and a request
// that went unanswered always, with the time it waited.
class PlayerWindows final : public platform::WindowSystem {
 public:
  PlayerWindows(Bus& bus, sim::Trace& trace);

  platform::WindowHandle findWindow(const char* className) override;
  platform::WindowHandle nextWindow(platform::WindowHandle window) override;
  int className(platform::WindowHandle window, char* buffer, int size) override;
  // "N. <artist> – <title> - Winamp" from what the player last told, never asked for.
  int windowText(platform::WindowHandle window, char* buffer, int size) override;
  std::optional<std::int32_t> sendMessage(platform::WindowHandle window, std::uint32_t message,
                                          std::uint32_t wParam, std::int32_t lParam,
                                          int timeoutMs) override;
  // Pauses again a player that plays the song a skip left it paused at.
  void holdSkipPauses() { skipPauses_.look(bus_.everyPlayer(), SkipPauses::Clock::now()); }

 private:
  std::optional<std::int32_t> answer(BusPlayer& player, const PlayerRequest& request,
                                     Deadline deadline);
  // A property read; the answer comes from the facts the read brought.
  template <typename Answer>
  std::optional<std::int32_t> query(BusPlayer& player, const char* property, Deadline deadline,
                                    Answer answerOf);
  // Previous or Next, and the pause toggle, as a Winamp takes them.
  Outcome changeSong(BusPlayer& player, const char* method, Deadline deadline);
  Outcome togglePause(BusPlayer& player, Deadline deadline);
  // A jump, or the current song to its start: SetPosition on the current track.
  Outcome setPosition(BusPlayer& player, std::int64_t targetMs, Deadline deadline);
  void trace(const BusPlayer& player, std::uint32_t message, std::uint32_t wParam,
             std::int32_t lParam, const PlayerRequest& request, std::optional<std::int32_t> answer,
             long long waitedMs);

  Bus& bus_;
  sim::Trace& trace_;
  SkipPauses skipPauses_;
};

}  // namespace mpris
