// The Linux font engine's cells have the heights GDI gives Tahoma on Windows, and MS Sans
// Serif the cell and widths.
#include <gtest/gtest.h>

#include "cell_height_cases.h"
#include "support/toolkit/headless_fonts.h"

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

}  // namespace
