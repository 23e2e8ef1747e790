// A window's pixels: its icon and its picture on the screen.
#include "sdl/window_parts.h"

#include <SDL2/SDL.h>

#include <stdexcept>
#include <string>

#include "sdl/window_scale.h"
#include "ui/bitmap.h"

namespace sdl {
namespace {

// The bitmaps hold 0x00BBGGRR: red in the low byte.
constexpr Uint32 BitmapFormat = SDL_PIXELFORMAT_XBGR8888;
constexpr int BytesPerPixel = 4;

// Converts the pixels of `from` from `at` on into `to` of the surface.
void copyPixels(const ui::Bitmap& from, ui::Point at, SDL_Surface& target, const ui::Rect& to) {
  // This offset counts pixels, in rows without gaps: (2, 3) in a bitmap 100 wide is element 302.
  // The destination's offset counts bytes and uses the pitch, since a surface's rows may be
  // padded.
  const ui::Color* source = from.pixels().data() + at.y * from.width() + at.x;
  auto* destination = static_cast<Uint8*>(target.pixels) + to.top * target.pitch +
                      to.left * target.format->BytesPerPixel;
  SDL_ConvertPixels(to.width, to.height, BitmapFormat, source, from.width() * BytesPerPixel,
                    target.format->format, destination, target.pitch);
}

}  // namespace

// The surface belongs to the window: callers must not free it, and must fetch it again after a
// resize, which makes the old one invalid.
SDL_Surface& windowSurface(SDL_Window* window) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) throw std::runtime_error(std::string("SDL_GetWindowSurface: ") + SDL_GetError());
  return *surface;
}

void showRegions(SDL_Window* window, const ui::Bitmap& picture,
                 const std::vector<ui::Rect>& regions, int scale) {
  SDL_Surface& target = windowSurface(window);
  const ui::Rect surface{0, 0, target.w, target.h};
  // The division rounds up so that a partly visible last column is drawn: a window 101 pixels wide
  // at scale 2 shows 51 picture columns.
  const ui::Rect visible = picture.bounds().intersect(
      {0, 0, (target.w + scale - 1) / scale, (target.h + scale - 1) / scale});
  std::vector<SDL_Rect> shown;
  for (const ui::Rect& region : regions) {
    const ui::Rect r = region.intersect(visible);
    if (r.empty()) continue;
    // Cutting to the surface keeps copyPixels inside its memory: in that window column 50 would
    // cover pixels 100 and 101, and only 100 exists.
    const ui::Rect to =
        ui::Rect{r.left * scale, r.top * scale, r.width * scale, r.height * scale}.intersect(
            surface);
    if (scale == 1) {
      copyPixels(picture, {r.left, r.top}, target, to);
    } else {
      // The magnified bitmap holds only the region, so reading starts at its own corner.
      copyPixels(magnified(picture, r, scale), {0, 0}, target, to);
    }
    shown.push_back({to.left, to.top, to.width, to.height});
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
  // An icon that cannot be made is skipped without an error, unlike a missing window surface,
  // which throws.
  if (!surface) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

}  // namespace sdl
