// A window's pixels: its icon and its picture on the screen.
#include "sdl/window_parts.h"

#include <SDL2/SDL.h>

#include <stdexcept>
#include <string>

#include "ui/bitmap.h"

namespace sdl {
namespace {

// The bitmaps hold 0x00BBGGRR: red in the low byte.
constexpr Uint32 BitmapFormat = SDL_PIXELFORMAT_XBGR8888;
constexpr int BytesPerPixel = 4;

}  // namespace

SDL_Surface& windowSurface(SDL_Window* window) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) throw std::runtime_error(std::string("SDL_GetWindowSurface: ") + SDL_GetError());
  return *surface;
}

void showRegions(SDL_Window* window, const ui::Bitmap& picture,
                 const std::vector<ui::Rect>& regions) {
  SDL_Surface& target = windowSurface(window);
  const ui::Rect visible = picture.bounds().intersect({0, 0, target.w, target.h});
  std::vector<SDL_Rect> shown;
  for (const ui::Rect& region : regions) {
    const ui::Rect r = region.intersect(visible);
    if (r.empty()) continue;
    const ui::Color* from = picture.pixels().data() + r.top * picture.width() + r.left;
    auto* to = static_cast<Uint8*>(target.pixels) + r.top * target.pitch +
               r.left * target.format->BytesPerPixel;
    SDL_ConvertPixels(r.width, r.height, BitmapFormat, from, picture.width() * BytesPerPixel,
                      target.format->format, to, target.pitch);
    shown.push_back({r.left, r.top, r.width, r.height});
  }
  if (!shown.empty()) {
    SDL_UpdateWindowSurfaceRects(window, shown.data(), static_cast<int>(shown.size()));
  }
}

void setIcon(SDL_Window* window, const ui::Bitmap& icon) {
  // The surface only borrows the pixels for the call.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<ui::Color*>(icon.pixels().data()), icon.width(), icon.height(), 32,
      icon.width() * BytesPerPixel, BitmapFormat);
  if (!surface) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

}  // namespace sdl
