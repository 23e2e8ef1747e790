// Releasing a window together with the renderer and texture that draw into it.
#include "sdl/window_parts.h"

#include <SDL2/SDL.h>

namespace sdl {

void destroyWindowParts(SDL_Window*& window, SDL_Renderer*& renderer, SDL_Texture*& texture) {
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  texture = nullptr;
  renderer = nullptr;
  window = nullptr;
}

}  // namespace sdl
