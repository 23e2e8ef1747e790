// The GDI font engine under Wine: Tahoma's cells, MS Sans Serif's cell and widths and Tahoma
// Bold's ink as on Linux (the shared tables), text widths that add up, and drawing in the text
// colour only inside the clip and the text's cell.
#include <string>

#include "cell_height_cases.h"
#include "check.h"
#include "ui/bitmap.h"
#include "win32/gdi_font_engine.h"

namespace {

constexpr ui::Color Background = 0x383838;
constexpr ui::Color Text = 0x0040F0;

struct Painted {
  int inColour = 0;
  int elsewhere = 0;  // changed pixels outside `allowed`
  ui::Rect extent;    // the changed pixels' bounds
};

Painted paintedIn(const ui::Bitmap& bitmap, const ui::Rect& allowed) {
  Painted painted;
  for (int y = 0; y < bitmap.height(); ++y) {
    for (int x = 0; x < bitmap.width(); ++x) {
      const ui::Color pixel = bitmap.pixel(x, y);
      if (pixel == Background) continue;
      if (!allowed.contains({x, y})) ++painted.elsewhere;
      if (pixel == Text) ++painted.inColour;
      painted.extent = painted.extent.unite({x, y, 1, 1});
    }
  }
  return painted;
}

void cellHeights(win32::GdiFontEngine& fonts) {
  for (const auto& c : cell_height_cases::tahoma) {
    for (const bool bold : {false, true}) {
      const ui::FontSpec font{"Tahoma", c.characterHeight, bold, false};
      WT_CHECK_EQ(fonts.measure(font, "Cue Point :").height, c.cellHeight);
    }
  }
  const ui::FontSpec sansSerif{"MS Sans Serif", cell_height_cases::msSansSerif.characterHeight,
                               false, false};
  for (const auto& c : cell_height_cases::msSansSerifWidths) {
    WT_CHECK_EQ(fonts.measure(sansSerif, c.text).width, c.width);
    WT_CHECK_EQ(fonts.measure(sansSerif, c.text).height, cell_height_cases::msSansSerif.cellHeight);
  }
}

void widths(win32::GdiFontEngine& fonts) {
  const ui::FontSpec regular{"Tahoma", 13, false, false};
  const ui::FontSpec bold{"Tahoma", 13, true, false};
  WT_CHECK_EQ(fonts.measure(regular, "").width, 0);
  WT_CHECK_EQ(fonts.measure(regular, "").height, 16);
  const int cue = fonts.measure(regular, "Cue").width;
  const int point = fonts.measure(regular, " Point :").width;
  WT_CHECK(cue > 0);
  WT_CHECK_EQ(fonts.measure(regular, "Cue Point :").width, cue + point);
  WT_CHECK(fonts.measure(bold, "Cue Point :").width > cue + point);
  WT_CHECK(fonts.measure({"MS Sans Serif", 13, false, false}, "Options").width > 0);
}

void drawing(win32::GdiFontEngine& fonts) {
  const ui::FontSpec font{"Tahoma", 13, true, false};
  const ui::TextExtent extent = fonts.measure(font, "Play");

  ui::Bitmap whole(80, 40, Background);
  fonts.draw(whole, whole.bounds(), 10, 5, font, Text, "Play");
  const Painted inCell = paintedIn(whole, {10, 5, extent.width, extent.height});
  WT_CHECK(inCell.inColour > 20);
  WT_CHECK_EQ(inCell.elsewhere, 0);

  // Clipped to its left half, the text paints only there.
  ui::Bitmap half(80, 40, Background);
  const ui::Rect clip{10, 5, extent.width / 2, extent.height};
  fonts.draw(half, clip, 10, 5, font, Text, "Play");
  const Painted clipped = paintedIn(half, clip);
  WT_CHECK(clipped.inColour > 0);
  WT_CHECK(clipped.inColour < inCell.inColour);
  WT_CHECK_EQ(clipped.elsewhere, 0);

  // Off the bitmap or outside the clip nothing is drawn, and nothing breaks.
  ui::Bitmap untouched(80, 40, Background);
  fonts.draw(untouched, {0, 0, 5, 5}, 10, 5, font, Text, "Play");
  fonts.draw(untouched, untouched.bounds(), -200, -100, font, Text, "Play");
  fonts.draw(untouched, untouched.bounds(), 10, 5, font, Text, "");
  WT_CHECK_EQ(paintedIn(untouched, {}).extent, ui::Rect{});

  // Partly off the left edge: the rest of the text still shows.
  ui::Bitmap edge(80, 40, Background);
  fonts.draw(edge, edge.bounds(), -extent.width / 2, 5, font, Text, "Play");
  const Painted atEdge = paintedIn(edge, edge.bounds());
  WT_CHECK(atEdge.inColour > 0);
  WT_CHECK_EQ(atEdge.extent.left, 0);
}

void boldInk(win32::GdiFontEngine& fonts) {
  for (const auto& c : cell_height_cases::tahomaBoldInk) {
    ui::Bitmap target(80, 30, Background);
    fonts.draw(target, target.bounds(), 2, 2, {"Tahoma", c.characterHeight, true, false}, Text,
               c.text);
    WT_CHECK_EQ(paintedIn(target, target.bounds()).extent.width, c.columns);
  }
}

}  // namespace

int main() {
  win32::GdiFontEngine fonts;
  cellHeights(fonts);
  widths(fonts);
  drawing(fonts);
  boldInk(fonts);
  return winetest::finish("gdi-test");
}
