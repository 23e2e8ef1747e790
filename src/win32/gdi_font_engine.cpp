// Text measured and drawn by GDI.
#include "win32/gdi_font_engine.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "ui/bitmap.h"
#include "win32/dib_section.h"

namespace win32 {
namespace {

// Renders text as white glyphs into a black scratch DIB, then reads each channel there as coverage
// for mixing the text colour into the target bitmap. Measuring and drawing both select the font
// through one cache first, so the extent and the drawn box rest on the same metrics. Drawing clips
// the box, grows and clears the scratch, lets GDI paint, flushes, and only then blends. The
// scratch DC and the font list are the state shared between calls.
int channelBlend(int background, int foreground, int coverage) {
  return background + (foreground - background) * coverage / 255;
}

// The target pixel (0x00BBGGRR) with `color` laid over it by a DIB pixel's coverage (0x00RRGGBB).
ui::Color blended(ui::Color background, ui::Color color, std::uint32_t coverage) {
  const int red = static_cast<int>((coverage >> 16) & 0xFF);
  const int green = static_cast<int>((coverage >> 8) & 0xFF);
  const int blue = static_cast<int>(coverage & 0xFF);
  // Each channel has its own coverage, since smoothed text can cover red, green and blue
  // differently. Background 200, text 0 and coverage 128 give 200 - 25600 / 255 = 100; coverage
  // 255 gives exactly the text colour.
  return ui::rgb(channelBlend(ui::redOf(background), ui::redOf(color), red),
                 channelBlend(ui::greenOf(background), ui::greenOf(color), green),
                 channelBlend(ui::blueOf(background), ui::blueOf(color), blue));
}

}  // namespace

struct GdiFontEngine::Gdi {
  // The text is drawn in the scratch section's DC; it grows to the largest text drawn.
  DibSection scratch;
  // Holds one entry per distinct spec and owns the handles, which live until the destructor.
  std::vector<std::pair<ui::FontSpec, HFONT>> fonts;

  ~Gdi() {
    for (const auto& font : fonts) DeleteObject(font.second);
  }

  HDC dc() const { return scratch.dc(); }

  HFONT fontFor(const ui::FontSpec& typeface) {
    for (const auto& font : fonts) {
      if (font.first == typeface) return font.second;
    }
    // A negative height asks for the character height without internal leading, so the cell height
    // that select returns can be larger than typeface.height.
    const HFONT font = CreateFontA(-typeface.height, 0, 0, 0, typeface.bold ? FW_BOLD : FW_NORMAL,
                                   FALSE, typeface.underline ? TRUE : FALSE, FALSE, ANSI_CHARSET,
                                   OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                   DEFAULT_PITCH | FF_DONTCARE, typeface.name.c_str());
    fonts.emplace_back(typeface, font);
    return font;
  }

  // Selects `typeface` into the DC and returns its cell height.
  int select(const ui::FontSpec& typeface) {
    SelectObject(dc(), fontFor(typeface));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc(), &metrics);
    return metrics.tmHeight;
  }

  // Measures in whichever font the DC holds, so select must run first.
  int advance(std::string_view text) {
    SIZE size{};
    GetTextExtentPoint32A(dc(), text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
  }

  // Each dimension grows on its own and none shrinks: a 300 by 20 scratch asked for 100 by 40
  // becomes 300 by 40.
  bool ensureScratch(int width, int height) {
    if (width <= scratch.width() && height <= scratch.height()) return true;
    return scratch.resize(std::max(width, scratch.width()), std::max(height, scratch.height()));
  }
};

GdiFontEngine::GdiFontEngine() : gdi_(std::make_unique<Gdi>()) {
  // With an opaque background GDI would fill the text's cell; transparent mode leaves zero
  // coverage around the glyphs.
  SetBkMode(gdi_->dc(), TRANSPARENT);
  SetTextAlign(gdi_->dc(), TA_LEFT | TA_TOP | TA_NOUPDATECP);
}

GdiFontEngine::~GdiFontEngine() = default;

ui::TextExtent GdiFontEngine::measure(const ui::FontSpec& font, std::string_view text) {
  const int height = gdi_->select(font);
  return {gdi_->advance(text), height};
}

void GdiFontEngine::draw(ui::Bitmap& target, const ui::Rect& clip, int x, int y,
                         const ui::FontSpec& font, ui::Color color, std::string_view text) {
  if (text.empty()) return;
  const int height = gdi_->select(font);
  // Glyphs may reach past their advance (bold, italic overhangs, negative bearings).
  const int slack = height / 2 + 2;
  // A cell height of 16 gives a slack of 10, so text at x 50 with an advance of 80 gets a box from
  // 40 to 140.
  const ui::Rect box{x - slack, y, gdi_->advance(text) + 2 * slack, height};
  const ui::Rect area = box.intersect(clip).intersect(target.bounds());
  if (area.empty()) return;

  if (!gdi_->ensureScratch(area.width, area.height)) return;
  std::uint32_t* const scratch = gdi_->scratch.pixels();
  // The scratch can be wider than the area, so rows step by its full width.
  const auto stride = static_cast<std::size_t>(gdi_->scratch.width());
  // Earlier text is still in the scratch and would be blended again; only the part read below
  // needs clearing.
  for (int row = 0; row < area.height; ++row) {
    std::memset(scratch + static_cast<std::size_t>(row) * stride, 0,
                static_cast<std::size_t>(area.width) * sizeof(std::uint32_t));
  }
  SetTextColor(gdi_->dc(), RGB(255, 255, 255));
  // The origin is relative to the clipped area and may be negative: x 50 with an area starting at
  // 60 draws at -10, cutting off the left part.
  TextOutA(gdi_->dc(), x - area.left, y - area.top, text.data(), static_cast<int>(text.size()));
  // GDI may batch its drawing, so it has to finish before the pixels are read directly.
  GdiFlush();

  for (int row = 0; row < area.height; ++row) {
    const std::uint32_t* coverage = scratch + static_cast<std::size_t>(row) * stride;
    for (int column = 0; column < area.width; ++column) {
      const std::uint32_t covered = coverage[column] & 0xFFFFFF;
      if (covered == 0) continue;
      const int px = area.left + column;
      const int py = area.top + row;
      target.setPixel(px, py, blended(target.pixel(px, py), color, covered));
    }
  }
}

}  // namespace win32
