// The tooltip's picture: light yellow, a black border, the hint in the form's font.
#include "sdl/tooltip_window.h"

#include <gtest/gtest.h>

#include "support/toolkit/headless_fonts.h"
#include "ui/control.h"

namespace sdl {
namespace {

// Paints a tooltip, sorts its pixels into border, margin and text area, and checks the colour
// counts against the picture's size.
TEST(TooltipPicture, FramesTheTextOnLightYellow) {
  ui::FontEngine& fonts = toolkit_test::headlessFonts();
  const ui::Font font;  // Tahoma 13 px, as the forms use it
  const std::string text = "Do you really want to Quit???";
  const ui::TextExtent extent = fonts.measure(font.typeface, text);
  const ui::Bitmap picture = paintTooltip(fonts, font, text);

  // Four pixels on the left and right and two above and below surround the text, the border
  // included.
  ASSERT_EQ(picture.width(), extent.width + 8);
  ASSERT_EQ(picture.height(), extent.height + 4);
  int border = 0, inside = 0, ink = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const bool edge = x == 0 || y == 0 || x == picture.width() - 1 || y == picture.height() - 1;
      const ui::Color c = picture.pixel(x, y);
      if (edge) {
        border += c == ui::colors::Black;
      } else if (x < 4 || y < 2 || x >= picture.width() - 4 || y >= picture.height() - 2) {
        inside += c == ui::colors::InfoBackground;
      } else {
        ink += c == ui::colors::Black;
      }
    }
  }
  // The four corners belong to two sides each, hence the 4 taken off.
  EXPECT_EQ(border, 2 * (picture.width() + picture.height()) - 4) << "a whole black border";
  // Inside the border the margin is three columns on each side, height - 2 tall, plus one row
  // above and below the text, width - 8 long.
  EXPECT_EQ(inside, 2 * 3 * (picture.height() - 2) + 2 * (picture.width() - 8)) << "a clear margin";
  EXPECT_GT(ink, 50) << "the text is drawn in black";
  EXPECT_EQ(picture.pixel(1, 1), ui::colors::InfoBackground);
}

}  // namespace
}  // namespace sdl
