// A window's pixels: its icon, and its picture on the screen through the window's own surface,
// SDL's framebuffer in memory, shown region by region with no renderer or graphics stack.
#pragma once

#include <vector>

#include "ui/geometry.h"

struct SDL_Surface;
struct SDL_Window;

namespace ui {
class Bitmap;
}

namespace sdl {

// The window's surface, which SDL makes again after the window was resized. Throws
// std::runtime_error with SDL's message when SDL cannot make one.
SDL_Surface& windowSurface(SDL_Window* window);

// Copies `regions` of `picture` (0x00BBGGRR) to the same places on the window's surface in
// its pixel format, each pixel a square of scale × scale there, and shows them; the parts
// outside the picture or the window are left out.
void showRegions(SDL_Window* window, const ui::Bitmap& picture,
                 const std::vector<ui::Rect>& regions, int scale = 1);

// Gives the window `icon` (0x00BBGGRR); SDL keeps a copy.
void setIcon(SDL_Window* window, const ui::Bitmap& icon);

}  // namespace sdl
