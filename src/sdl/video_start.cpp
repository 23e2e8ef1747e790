// SDL's video as the host starts it.
#include "sdl/video_start.h"

#include <SDL2/SDL.h>

#include <stdexcept>
#include <string>

#include "sdl/window_scale.h"
#include "sdl/x11_errors.h"

namespace sdl {

void startVideo() {
  // The host captures the mouse itself, for the window that was pressed; SDL's own capture
  // would go to the window with the keyboard focus.
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
  // A click that activates a window acts at once, as on Windows. SDL would drop a press that
  // comes within 10 ms of the focus change, which is what a click-to-focus desktop delivers.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // The host paints every pixel itself: the windows' surfaces stay in memory and go to the
  // screen as they are. SDL would otherwise put them on a renderer's textures and bring in the
  // OpenGL stack for nothing, which with a software GL takes most of the program's memory.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // A tooltip is destroyed as soon as it hides, perhaps just after SDL sent it a wakeup.
  passLateWakeups();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    throw std::runtime_error(std::string("cannot start the display: ") + SDL_GetError());
  }
  // The X server's own events come too, each before what SDL makes of it: they carry the time
  // the server got the input, where SDL's stamp is when it was read.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

int screenScale() {
  float dotsPerInch = 0;
  if (SDL_GetDisplayDPI(0, &dotsPerInch, nullptr, nullptr) != 0) return 1;
  return scaleForDensity(dotsPerInch);
}

}  // namespace sdl
