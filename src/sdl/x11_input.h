// The X server's own input events, as SDL passes them on as window-system events (kept apart
// from the host: Xlib's macros clash with the toolkit's names).
#pragma once

#include <SDL2/SDL_events.h>

#include <cstdint>
#include <optional>

namespace sdl {

struct ServerInput {
  std::uint32_t timeMs = 0;  // the server's stamp: milliseconds on its own clock
  bool button = false;       // a press or release of the left, middle or right button
};

// The stamp of an X input event (a button, a move or a key); none for other events.
std::optional<ServerInput> serverInput(const SDL_SysWMmsg& message);

}  // namespace sdl
