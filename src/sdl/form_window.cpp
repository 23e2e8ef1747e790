// One SDL window per form.
#include "sdl/form_window.h"

#include <SDL2/SDL.h>

#include <stdexcept>
#include <string>

#include "base/text_encoding.h"
#include "sdl/window_parts.h"
#include "ui/form.h"

namespace sdl {
namespace {

// Keeps an SDL window in step with its form. Sizes are multiplied by the scale on their way to SDL
// and divided by it on their way back, while pixels go from the form's surface to the window's. A
// shown or exposed window, or one with a new surface, is copied whole at the next present();
// otherwise only the repainted regions are. The form is held by reference, so it must be alive
// whenever these methods use it.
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

FormWindow::FormWindow(ui::Form& form, int scale) : form_(form), scale_(scale) {
  const int place = SDL_WINDOWPOS_CENTERED;
  const int x = form.centred() ? place : form.left();
  const int y = form.centred() ? place : form.top();
  window_ =
      SDL_CreateWindow(base::utf8FromWindows1252(form.caption()).c_str(), x, y,
                       form.width() * scale_, form.height() * scale_, windowFlags(form.border()));
  // The destructor does not run after this throw, and there is no window yet to destroy.
  if (!window_) failed("SDL_CreateWindow");
  id_ = SDL_GetWindowID(window_);
  applyIcon();
}

FormWindow::~FormWindow() {
  SDL_DestroyWindow(window_);
}

void FormWindow::show() {
  SDL_ShowWindow(window_);
  shown_ = true;
  // Makes the next present() copy the whole form, even when none of its regions is invalid.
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
  SDL_SetWindowTitle(window_, base::utf8FromWindows1252(form_.caption()).c_str());
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  // At scale 2 a form of 300 by 200 needs a window of 600 by 400. A change of caption alone asks
  // for no resize.
  if (width != form_.width() * scale_ || height != form_.height() * scale_) {
    SDL_SetWindowSize(window_, form_.width() * scale_, form_.height() * scale_);
  }
  applyIcon();
}

void FormWindow::resized(int width, int height) {
  if (form_.border() != ui::BorderStyle::Sizeable) return;
  const int formWidth = width / scale_, formHeight = height / scale_;
  // At scale 2 a width of 601 divides down to 300. Size events that followForm() caused already
  // match the form and end here.
  if (formWidth != form_.width() || formHeight != form_.height()) {
    form_.setClientSize(formWidth, formHeight);
  }
}

void FormWindow::present() {
  // The paint pass may give the surface a new size first (a form resized through its bounds).
  std::vector<ui::Rect> regions = form_.paintInvalid();
  // takeNewSurface() must come first: were lost_ tested before it, a new surface could stay
  // unmarked and the next pass would copy everything again.
  if (takeNewSurface() || lost_) regions = {form_.surface().bounds()};
  showRegions(window_, form_.surface(), regions, scale_);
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
  // A client area at (100, 130) with a left border of 4 and a top of 30 gives a frame starting at
  // (96, 100).
  return {origin.x - left, origin.y - top, width + left + right, height + top + bottom};
}

void FormWindow::applyIcon() {
  const auto& icon = form_.icon();
  // A missing or empty icon leaves the window's present one in place.
  if (icon && icon->width() > 0) setIcon(window_, *icon);
}

bool FormWindow::takeNewSurface() {
  // A surface SDL made anew holds no pixels of ours yet; the ones we filled carry our mark.
  SDL_Surface& surface = windowSurface(window_);
  if (surface.userdata == this) return false;
  surface.userdata = this;
  return true;
}

}  // namespace sdl
