// Drawing primitives clipped to a control's visible part of the surface.
#include "ui/canvas.h"

#include <algorithm>
#include <cstdlib>

#include "ui/bitmap.h"
#include "ui/control.h"

namespace ui {

// Drawing calls take local coordinates, shift them by the origin to the surface and cut them to
// the clip before pixels are written. The clip is cut to the bitmap on construction, which keeps
// the unchecked pixel writes inside it. Lines and frames are built from fillRect, and child
// canvases share the same target.
Canvas::Canvas(Bitmap& target, FontEngine& fonts, const Rect& clip, Point origin)
    : target_(target), fonts_(fonts), clip_(clip.intersect(target.bounds())), origin_(origin) {}

// The child's clip is cut to the parent's, so a nested control cannot paint outside its ancestors.
Canvas Canvas::child(const Rect& bounds) const {
  const Rect inSurface = bounds.offset(origin_.x, origin_.y);
  return Canvas(target_, fonts_, clip_.intersect(inSurface), {inSurface.left, inSurface.top});
}

void Canvas::setPixel(int x, int y, Color color) {
  const Point p{x + origin_.x, y + origin_.y};
  if (clip_.contains(p)) target_.setPixel(p.x, p.y, color);
}

void Canvas::fillRect(const Rect& r, Color color) {
  target_.fill(r.offset(origin_.x, origin_.y).intersect(clip_), color);
}

void Canvas::horizontalLine(int x0, int x1, int y, Color color) {
  // Ends may come in either order: from 5 to 2 gives left 2 and width 4, covering pixels 2 to 5.
  fillRect({std::min(x0, x1), y, std::abs(x1 - x0) + 1, 1}, color);
}

void Canvas::verticalLine(int x, int y0, int y1, Color color) {
  fillRect({x, std::min(y0, y1), 1, std::abs(y1 - y0) + 1}, color);
}

void Canvas::frameRect(const Rect& r, Color color) {
  if (r.empty()) return;
  horizontalLine(r.left, r.right() - 1, r.top, color);
  // right() and bottom() lie one past the last pixel, hence the - 1.
  horizontalLine(r.left, r.right() - 1, r.bottom() - 1, color);
  verticalLine(r.left, r.top, r.bottom() - 1, color);
  verticalLine(r.right() - 1, r.top, r.bottom() - 1, color);
}

void Canvas::dottedFrame(const Rect& r, Color color) {
  if (r.empty()) return;
  for (int x = r.left; x < r.right(); ++x) {
    // Counted from the frame's own edge, not the clip's, so the dots stay in place when part of
    // the frame is hidden.
    if ((x - r.left) % 2 == 0) {
      setPixel(x, r.top, color);
      setPixel(x, r.bottom() - 1, color);
    }
  }
  for (int y = r.top; y < r.bottom(); ++y) {
    if ((y - r.top) % 2 == 0) {
      setPixel(r.left, y, color);
      setPixel(r.right() - 1, y, color);
    }
  }
}

void Canvas::drawBitmap(const Bitmap& picture, int x, int y, std::optional<Color> transparent) {
  const Rect dest =
      Rect{x, y, picture.width(), picture.height()}.offset(origin_.x, origin_.y).intersect(clip_);
  // The picture's corner on the surface; subtracting it turns a surface pixel into a picture
  // pixel, which stays in range because dest is cut from the picture's own rectangle.
  const int dx = x + origin_.x, dy = y + origin_.y;
  for (int ty = dest.top; ty < dest.bottom(); ++ty) {
    for (int tx = dest.left; tx < dest.right(); ++tx) {
      const Color c = picture.pixel(tx - dx, ty - dy);
      if (!transparent || c != *transparent) target_.setPixel(tx, ty, c);
    }
  }
}

void Canvas::drawStretched(const Bitmap& picture, const Rect& dest,
                           std::optional<Color> transparent) {
  // An empty dest would make the divisions below divide by zero, and an empty picture has no pixel
  // to read.
  if (dest.empty() || picture.width() == 0 || picture.height() == 0) return;
  const Rect full = dest.offset(origin_.x, origin_.y);
  const Rect area = full.intersect(clip_);
  for (int ty = area.top; ty < area.bottom(); ++ty) {
    // Measured from the uncut rectangle, so clipping does not shift the scaling. For 10 rows
    // stretched to 20, row 7 reads 3 and the last, 19, reads 9.
    const int sy = (ty - full.top) * picture.height() / full.height;
    for (int tx = area.left; tx < area.right(); ++tx) {
      const int sx = (tx - full.left) * picture.width() / full.width;
      const Color c = picture.pixel(sx, sy);
      if (!transparent || c != *transparent) target_.setPixel(tx, ty, c);
    }
  }
}

TextExtent Canvas::measureText(const Font& font, std::string_view text) const {
  return fonts_.measure(font.typeface, text);
}

void Canvas::drawText(int x, int y, const Font& font, std::string_view text) {
  drawText(x, y, font, font.color, text);
}

void Canvas::drawText(int x, int y, const Font& font, Color color, std::string_view text) {
  if (clip_.empty() || text.empty()) return;
  // The font engine draws straight onto the bitmap, so it is given the clip along with surface
  // coordinates.
  fonts_.draw(target_, clip_, x + origin_.x, y + origin_.y, font.typeface, color, text);
}

}  // namespace ui
