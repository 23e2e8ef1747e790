// The font engine of the Linux program: FreeType glyphs, faces found through fontconfig (started
// only for a face that Wine's fonts do not give).
#pragma once

#include <memory>
#include <string>

#include "ui/font_engine.h"

namespace freetype {

// Tahoma, Tahoma Bold and MS Sans Serif come from Wine's fonts (/usr/share/wine/fonts), any
// other name or a missing file falls back to DejaVu Sans. A font's character height is its
// em height in pixels; its cell height is winAscent + winDescent scaled to it (Tahoma 13 px:
// 16). Sizes with an embedded 1-bit bitmap (Tahoma 8 to 16 px) draw those crisp bitmaps,
// other sizes anti-aliased outlines. A font made only of bitmaps (MS Sans Serif) draws the
// size GDI chooses for the character height, the tallest whose cell less its internal leading
// is not above it (MS Sans Serif 13 px: the 16-pixel cell), with that size's ascent and cell.
// Bold from a face without a bold weight is emboldened as the system does: drawn twice one
// pixel apart, one pixel wider; a bold face of its own is drawn as it is.
class FontEngine final : public ui::FontEngine {
 public:
  FontEngine();
  ~FontEngine() override;
  FontEngine(const FontEngine&) = delete;
  FontEngine& operator=(const FontEngine&) = delete;

  ui::TextExtent measure(const ui::FontSpec& font, std::string_view text) override;
  void draw(ui::Bitmap& target, const ui::Rect& clip, int x, int y, const ui::FontSpec& font,
            ui::Color color, std::string_view text) override;

  // The font file a font resolves to.
  std::string fileFor(const ui::FontSpec& font);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace freetype
