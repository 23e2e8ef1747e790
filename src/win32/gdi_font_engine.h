// Text measured and drawn by GDI: the Windows program's font engine.
#pragma once

#include <memory>

#include "ui/font_engine.h"

namespace win32 {

// Fonts are made with CreateFontA at the negative height of the character height (the same
// rule as the Linux engine), ANSI character set. Text is drawn white on black into a scratch
// DIB section and laid onto the target in the text colour by its coverage, channel by channel.
class GdiFontEngine final : public ui::FontEngine {
 public:
  GdiFontEngine();
  ~GdiFontEngine() override;
  GdiFontEngine(const GdiFontEngine&) = delete;
  GdiFontEngine& operator=(const GdiFontEngine&) = delete;

  ui::TextExtent measure(const ui::FontSpec& font, std::string_view text) override;
  void draw(ui::Bitmap& target, const ui::Rect& clip, int x, int y, const ui::FontSpec& font,
            ui::Color color, std::string_view text) override;

 private:
  struct Gdi;
  std::unique_ptr<Gdi> gdi_;
};

}  // namespace win32
