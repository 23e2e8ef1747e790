// Pixel buffer operations.
#include "ui/bitmap.h"

#include <algorithm>

namespace ui {

// Cuts the rectangle to the bitmap first, so parts beyond the edges are skipped, then fills row by
// row.
void Bitmap::fill(const Rect& r, Color c) {
  const Rect area = r.intersect(bounds());
  for (int y = area.top; y < area.bottom(); ++y) {
    const auto row = pixels_.begin() + static_cast<std::ptrdiff_t>(index(area.left, y));
    std::fill(row, row + area.width, c & 0xFFFFFF);
  }
}

}  // namespace ui
