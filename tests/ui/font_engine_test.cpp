// The FreeType font engine: faces, cell heights, crisp bitmaps, bold, Windows-1252, underline.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "freetype/font_engine.h"
#include "support/toolkit/headless_fonts.h"
#include "ui/bitmap.h"

namespace {

// The downcast is unchecked, so it holds only while headlessFonts() hands out a
// freetype::FontEngine; with another engine behind that helper, the calls made through here would
// be undefined behaviour.
freetype::FontEngine& engine() {
  return static_cast<freetype::FontEngine&>(toolkit_test::headlessFonts());
}

// The height is the character height, not the cell height: 13 for Tahoma gives a cell of 16
// pixels.
ui::FontSpec typefaceOf(const std::string& name, int height, bool bold = false,
                        bool underline = false) {
  return {name, height, bold, underline};
}

TEST(FontEngine, NamedFacesComeFromWinesFontsAndOthersFallBackToDejaVu) {
  EXPECT_EQ(engine().fileFor(typefaceOf("Tahoma", 13)), "/usr/share/wine/fonts/tahoma.ttf");
  // The lower-case name checks that faces are matched whatever their case, and the bold flag that
  // Tahoma's own bold file is chosen.
  EXPECT_EQ(engine().fileFor(typefaceOf("tahoma", 13, true)), "/usr/share/wine/fonts/tahomabd.ttf");
  EXPECT_EQ(engine().fileFor(typefaceOf("MS Sans Serif", 13)), "/usr/share/wine/fonts/sserife.fon");
  // Only a part of the name is compared, so the folder and the style of the fallback file are left
  // open.
  EXPECT_NE(engine().fileFor(typefaceOf("No Such Face", 13)).find("DejaVuSans"), std::string::npos);
}

TEST(FontEngine, TheCellHeightIsTheWindowsAscentAndDescentAtTheCharacterHeight) {
  EXPECT_EQ(engine().measure(typefaceOf("Tahoma", 13), "Hg").height, 16);
  EXPECT_EQ(engine().measure(typefaceOf("Tahoma", 18, true), "Hg").height, 22);
  EXPECT_EQ(engine().measure(typefaceOf("Tahoma", 8, true), "<").height, 10);
  EXPECT_EQ(engine().measure(typefaceOf("Tahoma", 13), "").width, 0);
}

TEST(FontEngine, WidthsAreTheSumOfTheAdvances) {
  const int h = engine().measure(typefaceOf("Tahoma", 13), "H").width;
  const int i = engine().measure(typefaceOf("Tahoma", 13), "i").width;
  // The fixed 8 keeps the sum below from holding trivially with widths of zero. "HiH" has both the
  // pair H-i and the pair i-H, so any kerning would show as a difference.
  EXPECT_EQ(h, 8);
  EXPECT_EQ(engine().measure(typefaceOf("Tahoma", 13), "HiH").width, 2 * h + i);
}

// A bitmap-only font's sizes are cells; the character height asked for is the cell less the
// internal leading, and GDI takes the tallest size not above it, else the shortest.
TEST(FontEngine, ABitmapFontsSizeIsChosenByCharacterHeightAsGdiChoosesIt) {
  // Traced: 8 is below the shortest character height, 11, so that size is taken with its cell of
  // 13; 12 and 15 fall back to 11 and 13, cells of 13 and 16; 40 is above them all and gets the
  // tallest, the cell of 20.
  struct Case {
    int height;
    int cell;
  };
  // MS Sans Serif: 8, 10 and 12 points, cells of 13, 16 and 20 pixels, characters of 11, 13, 16.
  for (const Case c : {Case{8, 13}, Case{11, 13}, Case{12, 13}, Case{13, 16}, Case{15, 16},
                       Case{16, 20}, Case{40, 20}}) {
    EXPECT_EQ(engine().measure(typefaceOf("MS Sans Serif", c.height), "Hg").height, c.cell)
        << c.height;
  }
}

// A face without a bold weight is drawn twice, one pixel wider (the bold faces of their own are
// held to Windows' ink in the font cell tests).
TEST(FontEngine, AFaceWithoutABoldOfItsOwnIsEmboldened) {
  const std::string text = "Cancel";
  // The extra pixel is added for each character, so the six letters come out 6 pixels wider in
  // all.
  EXPECT_EQ(engine().measure(typefaceOf("MS Sans Serif", 13, true), text).width,
            engine().measure(typefaceOf("MS Sans Serif", 13), text).width +
                static_cast<int>(text.size()));
}

// Gathers the distinct colours of the whole bitmap, background included, so text drawn without
// blending leaves exactly black and white.
std::set<ui::Color> colorsDrawn(const ui::FontSpec& font, const std::string& text) {
  ui::Bitmap target(80, 30, ui::colors::White);
  engine().draw(target, target.bounds(), 2, 2, font, ui::colors::Black, text);
  return {target.pixels().begin(), target.pixels().end()};
}

TEST(FontEngine, BitmapSizesAreCrispOutlineSizesAntiAliased) {
  EXPECT_EQ(colorsDrawn(typefaceOf("Tahoma", 13), "Corvane"),
            (std::set<ui::Color>{ui::colors::Black, ui::colors::White}));
  // A third colour can only be a blend of text and background at the glyphs' edges.
  EXPECT_GT(colorsDrawn(typefaceOf("Tahoma", 18, true), "Options").size(), 2u);
}

TEST(FontEngine, DrawingStaysInsideTheClip) {
  ui::Bitmap target(40, 20, ui::colors::White);
  engine().draw(target, {0, 0, 10, 20}, 0, 0, typefaceOf("Tahoma", 13), ui::colors::Black, "WWWW");
  for (int y = 0; y < 20; ++y) {
    // Column 10 is the first one past the clip. ASSERT stops at the first stray pixel instead of
    // reporting up to 600 of them.
    for (int x = 10; x < 40; ++x) ASSERT_EQ(target.pixel(x, y), ui::colors::White) << x << "," << y;
  }
}

TEST(FontEngine, UnderlineRunsUnderTheWholeTextBelowTheBaseline) {
  ui::Bitmap target(60, 20, ui::colors::White);
  engine().draw(target, target.bounds(), 0, 0, typefaceOf("Tahoma", 13, false, true),
                ui::colors::Black, "a b");
  const int width = engine().measure(typefaceOf("Tahoma", 13), "a b").width;
  int underlineRow = -1;
  // Looks in the last three rows of the 16-pixel cell for one that is black from column 0 to width
  // - 1. The gap under the space must be filled too, so the feet of letters cannot pass for the
  // line.
  for (int y = 13; y < 16 && underlineRow < 0; ++y) {
    bool full = true;
    for (int x = 0; x < width; ++x) full = full && target.pixel(x, y) == ui::colors::Black;
    if (full) underlineRow = y;
  }
  EXPECT_GE(underlineRow, 13);
  // The first column after the text stays white: the line ends where the measured width does.
  EXPECT_EQ(target.pixel(width, underlineRow), ui::colors::White);
}

TEST(FontEngine, TheEuroSignIsAGlyphOfItsOwn) {
  ui::Bitmap euro(20, 20, ui::colors::White), missing(20, 20, ui::colors::White);
  // In Windows-1252 the byte 0x80 is the euro sign and 0x81 has no character, so two equal
  // pictures would mean that the euro is drawn as a missing glyph.
  engine().draw(euro, euro.bounds(), 0, 0, typefaceOf("Tahoma", 13), ui::colors::Black, "\x80");
  engine().draw(missing, missing.bounds(), 0, 0, typefaceOf("Tahoma", 13), ui::colors::Black,
                "\x81");
  EXPECT_NE(euro, missing);
}

}  // namespace
