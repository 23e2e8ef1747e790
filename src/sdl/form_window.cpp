// One SDL window per form.
#include "sdl/form_window.h"

#include <SDL2/SDL.h>

#include <stdexcept>
#include <string>

#include "sdl/text_encoding.h"
#include "sdl/window_parts.h"
#include "ui/form.h"

namespace sdl {
namespace {

// The forms' surfaces hold 0x00BBGGRR: red in the low byte.
constexpr Uint32 SurfaceFormat = SDL_PIXELFORMAT_XBGR8888;

[[noreturn]] void failed(const char* what) {
  throw std::runtime_error(std::string(what) + ": " + SDL_GetError());
}

Uint32 windowFlags(ui::BorderStyle border) {
  switch (border) {
    case ui::BorderStyle::Sizeable: return SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
    case ui::BorderStyle::None: return SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS;
    case ui::BorderStyle::SingleFixed: break;
  }
  return SDL_WINDOW_HIDDEN;
}

}  // namespace

FormWindow::FormWindow(ui::Form& form) : form_(form) {
  const int place = SDL_WINDOWPOS_CENTERED;
  const int x = form.centred() ? place : form.left();
  const int y = form.centred() ? place : form.top();
  window_ = SDL_CreateWindow(utf8FromWindows1252(form.caption()).c_str(), x, y, form.width(),
                             form.height(), windowFlags(form.border()));
  if (!window_) failed("SDL_CreateWindow");
  id_ = SDL_GetWindowID(window_);
  // A constructor that throws runs no destructor: what was made so far goes here.
  try {
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) failed("SDL_CreateRenderer");
    createTexture();
  } catch (...) {
    release();
    throw;
  }
  applyIcon();
}

FormWindow::~FormWindow() {
  release();
}

void FormWindow::release() {
  destroyWindowParts(window_, renderer_, texture_);
}

void FormWindow::show() {
  SDL_ShowWindow(window_);
  shown_ = true;
  lost_ = true;
}

void FormWindow::hide() {
  SDL_HideWindow(window_);
  shown_ = false;
}

void FormWindow::raise() {
  SDL_RaiseWindow(window_);
}

void FormWindow::followForm() {
  SDL_SetWindowTitle(window_, utf8FromWindows1252(form_.caption()).c_str());
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  if (width != form_.width() || height != form_.height()) {
    SDL_SetWindowSize(window_, form_.width(), form_.height());
  }
  applyIcon();
}

void FormWindow::resized(int width, int height) {
  if (form_.border() != ui::BorderStyle::Sizeable) return;
  if (width != form_.width() || height != form_.height()) form_.setClientSize(width, height);
}

void FormWindow::present() {
  // The paint pass may give the surface a new size first (a form resized through its bounds).
  const std::vector<ui::Rect> regions = form_.paintInvalid();
  const ui::Bitmap& surface = form_.surface();
  const bool resized = surface.width() != textureWidth_ || surface.height() != textureHeight_;
  if (resized) {
    createTexture();
    upload(surface.bounds());
  } else {
    for (const ui::Rect& region : regions) upload(region);
  }
  if (regions.empty() && !resized && !lost_) return;
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
  lost_ = false;
}

ui::Point FormWindow::clientOrigin() const {
  ui::Point origin;
  SDL_GetWindowPosition(window_, &origin.x, &origin.y);
  return origin;
}

ui::Rect FormWindow::frame() const {
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) {
    top = left = bottom = right = 0;  // no window manager: no border
  }
  const ui::Point origin = clientOrigin();
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  return {origin.x - left, origin.y - top, width + left + right, height + top + bottom};
}

void FormWindow::createTexture() {
  if (texture_) SDL_DestroyTexture(texture_);
  textureWidth_ = form_.surface().width();
  textureHeight_ = form_.surface().height();
  texture_ = SDL_CreateTexture(renderer_, SurfaceFormat, SDL_TEXTUREACCESS_STREAMING,
                               std::max(textureWidth_, 1), std::max(textureHeight_, 1));
  if (!texture_) failed("SDL_CreateTexture");
  lost_ = true;
}

void FormWindow::applyIcon() {
  const auto& icon = form_.icon();
  if (!icon || icon->width() == 0) return;
  // SDL copies the pixels; the surface only borrows them for the call.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<ui::Color*>(icon->pixels().data()), icon->width(), icon->height(), 32,
      icon->width() * 4, SurfaceFormat);
  if (!surface) return;
  SDL_SetWindowIcon(window_, surface);
  SDL_FreeSurface(surface);
}

void FormWindow::upload(const ui::Rect& region) {
  const ui::Bitmap& surface = form_.surface();
  const ui::Rect r = region.intersect(surface.bounds());
  if (r.empty()) return;
  const SDL_Rect target{r.left, r.top, r.width, r.height};
  const ui::Color* first = surface.pixels().data() + r.top * surface.width() + r.left;
  SDL_UpdateTexture(texture_, &target, first, surface.width() * 4);
}

}  // namespace sdl
