// Points and rectangles in pixels; a rectangle covers columns left..left+width-1.
#pragma once

#include <algorithm>

namespace ui {

// Integer pixel geometry in which right and bottom lie one past the last pixel, so neighbouring
// rectangles share no pixels. Operations return new values and leave their operands unchanged.
struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  int right() const { return left + width; }   // one past the last column
  int bottom() const { return top + height; }  // one past the last row
  bool empty() const { return width <= 0 || height <= 0; }
  bool contains(Point p) const {
    return p.x >= left && p.x < right() && p.y >= top && p.y < bottom();
  }
  Rect offset(int dx, int dy) const { return {left + dx, top + dy, width, height}; }
  // {0,0,10,10} and {5,5,10,10} give {5,5,5,5}. Rectangles that merely touch give the all-zero
  // Rect, whatever their position.
  Rect intersect(const Rect& o) const {
    const int l = std::max(left, o.left), t = std::max(top, o.top);
    const int r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
    return r > l && b > t ? Rect{l, t, r - l, b - t} : Rect{};
  }
  // An empty side is ignored, so a running union can start from Rect{} without pulling in the
  // origin.
  Rect unite(const Rect& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    const int l = std::min(left, o.left), t = std::min(top, o.top);
    return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace ui
