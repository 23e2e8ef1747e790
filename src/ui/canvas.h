// The painter controls paint with: a window onto a form's surface with an origin and a clip.
#pragma once

#include <optional>
#include <string_view>

#include "ui/color.h"
#include "ui/font_engine.h"
#include "ui/geometry.h"

namespace ui {

class Bitmap;
struct Font;

// Coordinates are local to the origin (a control's top-left corner); nothing is drawn outside
// the clip, which is kept in surface coordinates.
class Canvas {
 public:
  Canvas(Bitmap& target, FontEngine& fonts, const Rect& clip, Point origin = {});

  // A canvas for a child at `bounds` (local coordinates): its origin, clipped to it.
  Canvas child(const Rect& bounds) const;
  // The clip in local coordinates.
  Rect localClip() const { return clip_.offset(-origin_.x, -origin_.y); }
  bool empty() const { return clip_.empty(); }
  FontEngine& fonts() const { return fonts_; }

  void setPixel(int x, int y, Color color);
  void fillRect(const Rect& r, Color color);
  // One-pixel lines covering both end points.
  void horizontalLine(int x0, int x1, int y, Color color);
  void verticalLine(int x, int y0, int y1, Color color);
  // A one-pixel rectangle outline just inside `r`.
  void frameRect(const Rect& r, Color color);
  // Every other pixel of an outline, as the system's focus rectangle.
  void dottedFrame(const Rect& r, Color color);

  // Unscaled at (x, y); pixels equal to `transparent` are left out.
  void drawBitmap(const Bitmap& picture, int x, int y, std::optional<Color> transparent);
  // Scaled to `dest` by nearest neighbour.
  void drawStretched(const Bitmap& picture, const Rect& dest, std::optional<Color> transparent);

  TextExtent measureText(const Font& font, std::string_view text) const;
  // Text with the top-left corner of its cell at (x, y) in the font's colour.
  void drawText(int x, int y, const Font& font, std::string_view text);
  void drawText(int x, int y, const Font& font, Color color, std::string_view text);

 private:
  Bitmap& target_;
  FontEngine& fonts_;
  Rect clip_;
  Point origin_;
};

}  // namespace ui
