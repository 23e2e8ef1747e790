// One FreeType engine shared by every test, so its glyph cache is filled once.
#include "support/toolkit/headless_fonts.h"

#include "freetype/font_engine.h"

namespace toolkit_test {

ui::FontEngine& headlessFonts() {
  static freetype::FontEngine engine;
  return engine;
}

}  // namespace toolkit_test
