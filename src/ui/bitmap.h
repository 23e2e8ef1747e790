// A 32-bit pixel buffer in 0x00BBGGRR: pictures, form surfaces and golden images.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/color.h"
#include "ui/geometry.h"

namespace ui {

class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(int width, int height, Color fill = colors::Black)
      : width_(width),
        height_(height),
        pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill) {}

  int width() const { return width_; }
  int height() const { return height_; }
  Rect bounds() const { return {0, 0, width_, height_}; }
  // No bounds check here or in setPixel: the caller keeps x and y inside bounds().
  Color pixel(int x, int y) const { return pixels_[index(x, y)]; }
  void setPixel(int x, int y, Color c) { pixels_[index(x, y)] = c & 0xFFFFFF; }
  void fill(const Rect& r, Color c);
  const std::vector<Color>& pixels() const { return pixels_; }

  friend bool operator==(const Bitmap&, const Bitmap&) = default;

 private:
  // Widened before the product, so that a large picture's index does not wrap in int.
  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }

  int width_ = 0;
  int height_ = 0;
  std::vector<Color> pixels_;
};

}  // namespace ui
