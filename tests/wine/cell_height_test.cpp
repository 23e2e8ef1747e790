// The Linux font engine's cells have the heights GDI gives Tahoma on Windows, MS Sans Serif
// the cell and widths, and Tahoma Bold's bitmaps the ink.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "cell_height_cases.h"
#include "support/toolkit/headless_fonts.h"
#include "ui/bitmap.h"

namespace {

TEST(CellHeights, TahomaCellsAreAsHighAsOnWindows) {
  for (const auto& c : cell_height_cases::tahoma) {
    for (const bool bold : {false, true}) {
      const ui::FontSpec font{"Tahoma", c.characterHeight, bold, false};
      EXPECT_EQ(toolkit_test::headlessFonts().measure(font, "Cue Point :").height, c.cellHeight)
          << "character height " << c.characterHeight << (bold ? " bold" : "");
    }
  }
}

TEST(CellHeights, MsSansSerifAt13HasTheCellAndWidthsOfWindows) {
  const ui::FontSpec font{"MS Sans Serif", cell_height_cases::msSansSerif.characterHeight, false,
                          false};
  for (const auto& c : cell_height_cases::msSansSerifWidths) {
    const ui::TextExtent extent = toolkit_test::headlessFonts().measure(font, c.text);
    EXPECT_EQ(extent.width, c.width) << c.text;
    EXPECT_EQ(extent.height, cell_height_cases::msSansSerif.cellHeight) << c.text;
  }
}

// The columns from the first to the last one with ink.
int inkColumns(const ui::FontSpec& font, const std::string& text) {
  ui::Bitmap target(80, 30, ui::colors::White);
  toolkit_test::headlessFonts().draw(target, target.bounds(), 2, 2, font, ui::colors::Black, text);
  int first = target.width(), last = -1;
  for (int y = 0; y < target.height(); ++y) {
    for (int x = 0; x < target.width(); ++x) {
      if (target.pixel(x, y) == ui::colors::White) continue;
      first = std::min(first, x);
      last = std::max(last, x);
    }
  }
  return last - first + 1;
}

TEST(CellHeights, TahomaBoldBitmapsHaveTheInkOfWindows) {
  for (const auto& c : cell_height_cases::tahomaBoldInk) {
    EXPECT_EQ(inkColumns({"Tahoma", c.characterHeight, true, false}, c.text), c.columns) << c.text;
  }
}

}  // namespace
