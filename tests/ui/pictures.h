// Small pictures painted in code for the painting tests.
#pragma once

#include <memory>

#include "ui/bitmap.h"

namespace ui_test {

// Squares of `cell` pixels in two colours, the top-left one `a`.
std::shared_ptr<const ui::Bitmap> checker(int width, int height, int cell, ui::Color a,
                                          ui::Color b);
// A diagonal blend from red at the top-left to blue at the bottom-right.
std::shared_ptr<const ui::Bitmap> gradient(int width, int height);
// A dark knob with a white index line on a magenta background (the transparent colour).
std::shared_ptr<const ui::Bitmap> knob(int width, int height);
// A recessed vertical slot on a grey face.
std::shared_ptr<const ui::Bitmap> track(int width, int height);

constexpr ui::Color Magenta = 0xFF00FF;

}  // namespace ui_test
