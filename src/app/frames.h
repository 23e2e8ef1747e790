// The button frames: one-pixel bevel rings drawn straight onto the main window's surface.
#pragma once

#include <cstdint>

#include "ui/color.h"
#include "ui/forward.h"

namespace app {

// The single-precision factors of the frames' light and dark edges.
constexpr float LightFactor = 1.8f;
constexpr float DarkFactor = 0.7f;

// Brightens (factor above 1) or darkens a colour channel by channel, each channel scaled in
// place (not shifted down) and rounded half to even: green and blue thereby come out as the
// whole part of the scaled level, red as the nearest level. Bits above 23 play no part.
ui::Color ScaleColor(std::uint32_t color, float factor);

enum FrameStyle : std::uint8_t {
  HoverFrame = 0,    // raised: light left and top, dark right and bottom
  EraseFrame = 1,    // in the window's colour
  PressedFrame = 2,  // sunken: dark left and top, light right and bottom
};

// Draws the ring just outside the rectangle (window client coordinates) on the window's own
// surface: the left column and the top row in the style's first colour, the right column and
// the bottom row in its second. It never paints over a windowed control and vanishes when its
// region is repainted.
void DrawFrame(ui::Form& window, ui::Color color, int left, int top, int width, int height,
               FrameStyle style);

// The hover rule over HoverControl: at most one frame stands on the window, the one of
// HoverControl, and the old one is erased before another panel becomes HoverControl.
class ButtonFrames {
 public:
  ButtonFrames(ui::Form& window, ui::Control*& hoverControl)
      : window_(window), hoverControl_(hoverControl) {}

  // Makes `panel` (a direct child of the window, or none) HoverControl, erasing the frame of
  // the one before; the same panel again does nothing.
  void SetHover(ui::Control* panel);
  // DrawFrame round a direct child of the window in its own colour.
  void frame(ui::Control& panel, FrameStyle style);

 private:
  ui::Form& window_;
  ui::Control*& hoverControl_;
};

}  // namespace app
