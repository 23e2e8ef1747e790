// Golden images: a rendered bitmap compared with a PNG kept in tests/golden.
#pragma once

#include <string>

#include "ui/bitmap.h"

namespace toolkit_test {

// Adds a test failure when `actual` differs from the golden PNG (or it is missing) and then
// writes `<name>.actual.png` beside it. With CORVANE_UPDATE_GOLDEN=1 the golden is (re)written.
void expectMatchesGolden(const ui::Bitmap& actual, const std::string& goldenPath);

// The path of tests/golden/<file> in the source tree.
std::string goldenPath(const std::string& file);

}  // namespace toolkit_test
