// The X server's input events and their stamps.
#include "sdl/x11_input.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

namespace sdl {

// Checks the subsystem before reading the message's union, then takes the stamp from the XEvent
// member that belongs to the event's type.
std::optional<ServerInput> serverInput(const SDL_SysWMmsg& message) {
  if (message.subsystem != SDL_SYSWM_X11) return std::nullopt;
  const XEvent& x = message.msg.x11.event;
  switch (x.type) {
    case ButtonPress:
    case ButtonRelease:
      // Time is an unsigned long holding a 32-bit stamp, so the cast loses nothing. Wheel steps
      // come as buttons 4 and 5: they keep their stamp, with `button` false.
      return ServerInput{static_cast<std::uint32_t>(x.xbutton.time),
                         x.xbutton.button >= Button1 && x.xbutton.button <= Button3};
    case MotionNotify: return ServerInput{static_cast<std::uint32_t>(x.xmotion.time), false};
    case KeyPress:
    case KeyRelease: return ServerInput{static_cast<std::uint32_t>(x.xkey.time), false};
    default: return std::nullopt;
  }
}

}  // namespace sdl
