// The tooltip: a small borderless window above all others, light yellow with a black border and
// the hint in the form's font.
#pragma once

#include <cstdint>
#include <string>

#include "ui/bitmap.h"
#include "ui/geometry.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

namespace ui {
class FontEngine;
struct Font;
}  // namespace ui

namespace sdl {

// The tooltip's picture: the text in black one pixel inside a black border, with room around it.
ui::Bitmap paintTooltip(ui::FontEngine& fonts, const ui::Font& font, const std::string& text);

// Where a tooltip of `size` goes for a pointer at `pointer` (screen coordinates): below the
// pointer, moved inside `screen` where it would stick out.
ui::Point placeTooltip(ui::Point pointer, ui::Point size, const ui::Rect& screen);

class TooltipWindow {
 public:
  TooltipWindow() = default;
  ~TooltipWindow();
  TooltipWindow(const TooltipWindow&) = delete;
  TooltipWindow& operator=(const TooltipWindow&) = delete;

  // Shows `picture` with its top-left corner at `at` on the screen, in a window made at that
  // size: a window resized after its renderer was made draws at the old size for a while.
  void show(const ui::Bitmap& picture, ui::Point at);
  void hide();
  bool shown() const { return window_ != nullptr; }
  // Draws the picture again: the system lost the window's pixels, or had none yet when shown.
  void present();
  // The window's SDL id while it is shown, 0 otherwise.
  std::uint32_t id() const { return id_; }

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::uint32_t id_ = 0;
};

}  // namespace sdl
