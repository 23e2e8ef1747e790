// The tooltip window and its picture.
#include "sdl/tooltip_window.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "sdl/window_parts.h"
#include "ui/canvas.h"
#include "ui/control.h"

namespace sdl {
namespace {

constexpr int PaddingX = 3;  // between the border and the text, each side
constexpr int PaddingY = 1;
constexpr int PointerHeight = 20;  // the tooltip goes this far below the pointer's tip

}  // namespace

ui::Bitmap paintTooltip(ui::FontEngine& fonts, const ui::Font& font, const std::string& text) {
  const ui::TextExtent extent = fonts.measure(font.typeface, text);
  // The added 1 is the border's own pixel on each side: a text of 50 by 13 gives a picture of 50 +
  // 8 by 13 + 4, or 58 by 17.
  ui::Bitmap picture(extent.width + 2 * (PaddingX + 1), extent.height + 2 * (PaddingY + 1),
                     ui::colors::InfoBackground);
  ui::Canvas canvas(picture, fonts, picture.bounds());
  canvas.frameRect(picture.bounds(), ui::colors::Black);
  canvas.drawText(PaddingX + 1, PaddingY + 1, font, ui::colors::Black, text);
  return picture;
}

ui::Point placeTooltip(ui::Point pointer, ui::Point size, const ui::Rect& screen) {
  ui::Point at{pointer.x, pointer.y + PointerHeight};
  // With a screen bottom of 768, a pointer at y 750 and a height of 17, below would end at 787, so
  // the top goes to 733.
  if (at.y + size.y > screen.bottom()) at.y = pointer.y - size.y;  // above the pointer instead
  // std::clamp needs its upper bound not to be under the lower one. The max ensures that for a
  // tooltip wider than the screen, which then starts at the left edge.
  at.x = std::clamp(at.x, screen.left, std::max(screen.left, screen.right() - size.x));
  at.y = std::clamp(at.y, screen.top, std::max(screen.top, screen.bottom() - size.y));
  return at;
}

TooltipWindow::~TooltipWindow() {
  hide();
}

void TooltipWindow::show(const ui::Bitmap& picture, ui::Point at) {
  // The earlier window must go first, or its pointers would be overwritten and its parts leaked.
  hide();
  window_ = SDL_CreateWindow("", at.x, at.y, picture.width(), picture.height(),
                             SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_TOOLTIP |
                                 SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR);
  // Each part is made only when the one before it exists, so the check of texture_ below covers
  // all three.
  if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_) {
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_XBGR8888, SDL_TEXTUREACCESS_STATIC,
                                 picture.width(), picture.height());
  }
  if (!texture_) {
    hide();  // no tooltip rather than no console
    return;
  }
  // The last argument is the length of a row in bytes: 4 per pixel, with no gap between rows.
  SDL_UpdateTexture(texture_, nullptr, picture.pixels().data(), picture.width() * 4);
  id_ = SDL_GetWindowID(window_);
  SDL_ShowWindow(window_);
  present();
}

void TooltipWindow::hide() {
  destroyWindowParts(window_, renderer_, texture_);
  id_ = 0;
}

void TooltipWindow::present() {
  // Without a tooltip this does nothing, so a late redraw request is harmless.
  if (!texture_) return;
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

}  // namespace sdl
