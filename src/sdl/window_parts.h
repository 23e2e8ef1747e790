// Releasing a window together with the renderer and texture that draw into it.
#pragma once

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

namespace sdl {

// Destroys whichever of the three exist, texture first, and leaves all three null.
void destroyWindowParts(SDL_Window*& window, SDL_Renderer*& renderer, SDL_Texture*& texture);

}  // namespace sdl
