// Text measuring and drawing; FreeType on Linux, GDI on Windows.
#pragma once

#include <string>
#include <string_view>

#include "ui/color.h"
#include "ui/geometry.h"

namespace ui {

class Bitmap;

// `height` is the character height in pixels (the em height, as a negative GDI height gives
// it); a font's cell is taller by its internal leading.
struct FontSpec {
  std::string name = "Tahoma";
  int height = 13;
  bool bold = false;
  bool underline = false;
  friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

struct TextExtent {
  int width = 0;   // advance width of the whole text
  int height = 0;  // cell height of the font: ascent + descent
};

class FontEngine {
 public:
  virtual ~FontEngine() = default;
  // Texts are 8-bit Windows-1252.
  virtual TextExtent measure(const FontSpec& font, std::string_view text) = 0;
  // Draws `text` with the top-left corner of its cell at (x, y), only inside `clip`.
  virtual void draw(Bitmap& target, const Rect& clip, int x, int y, const FontSpec& font,
                    Color color, std::string_view text) = 0;
};

}  // namespace ui
