// The font engine tests render with: FreeType with the pinned fonts, one instance per process.
#pragma once

#include "ui/font_engine.h"

namespace toolkit_test {

ui::FontEngine& headlessFonts();

}  // namespace toolkit_test
