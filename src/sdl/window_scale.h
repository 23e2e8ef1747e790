// The windows' scale: every window shown N times larger, pixel for pixel, for a screen of high
// density, and the input mapped back to the forms' own pixels.
#pragma once

#include "ui/bitmap.h"
#include "ui/geometry.h"

namespace sdl {

constexpr int LargestScale = 3;

// The scale for a screen of this density: one step per 96 dots per inch, the nearest, from 1
// to LargestScale; 1 for a density that is not known (0 or less).
int scaleForDensity(float dotsPerInch);

// A coordinate on the screen, in pixels from the window's edge, in the form's pixels: the
// pixel it falls in, also left of or above the window.
int unscaled(int pixels, int scale);

// The part of the picture with each of its pixels a square of scale × scale.
ui::Bitmap magnified(const ui::Bitmap& picture, const ui::Rect& part, int scale);

}  // namespace sdl
