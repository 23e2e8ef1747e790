// The Linux font engine's cells have the heights GDI gives Tahoma on Windows.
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

}  // namespace
