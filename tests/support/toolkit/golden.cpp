// Golden image comparison that leaves the actual image beside the expected one.
#include "support/toolkit/golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "support/toolkit/png.h"

namespace toolkit_test {

namespace {

// Compares a rendered bitmap with a PNG on disk and reports a difference as a test failure. With
// the environment variable at 1, expectMatchesGolden rewrites the golden and compares nothing;
// without a golden it saves the rendering and fails; otherwise it compares the two images. A
// failure leaves the rendering beside the golden, and a later match or update removes it.
bool updating() {
  const char* value = std::getenv("CORVANE_UPDATE_GOLDEN");
  return value && std::string_view(value) == "1";
}

std::string actualPath(const std::string& goldenPath) {
  std::filesystem::path p(goldenPath);
  // stem drops only the last extension: a/form.png gives a/form.actual.png.
  return (p.parent_path() / (p.stem().string() + ".actual.png")).string();
}

// The first differing pixel, for the failure message.
std::string firstDifference(const ui::Bitmap& expected, const ui::Bitmap& actual) {
  // Sizes are settled first, because the loops below use the same x and y for both bitmaps.
  if (expected.width() != actual.width() || expected.height() != actual.height()) {
    return "size " + std::to_string(actual.width()) + "x" + std::to_string(actual.height()) +
           " instead of " + std::to_string(expected.width()) + "x" +
           std::to_string(expected.height());
  }
  int differing = 0;
  std::string first;
  for (int y = 0; y < actual.height(); ++y) {
    for (int x = 0; x < actual.width(); ++x) {
      if (actual.pixel(x, y) == expected.pixel(x, y)) continue;
      // The count before the increment is 0 only once, so the first difference in row order is
      // kept: 9,0 comes ahead of 0,1.
      if (differing++ == 0) first = "first at " + std::to_string(x) + "," + std::to_string(y);
    }
  }
  return std::to_string(differing) + " pixels differ, " + first;
}

}  // namespace

std::string goldenPath(const std::string& file) {
  return std::string(CORVANE_SOURCE_DIR) + "/tests/golden/" + file;
}

void expectMatchesGolden(const ui::Bitmap& actual, const std::string& goldenPath) {
  const std::string actualFile = actualPath(goldenPath);
  if (updating()) {
    std::filesystem::create_directories(std::filesystem::path(goldenPath).parent_path());
    writePng(actual, goldenPath);
    // A missing file is no error for remove, so no check is needed.
    std::filesystem::remove(actualFile);
    return;
  }
  if (!std::filesystem::exists(goldenPath)) {
    writePng(actual, actualFile);
    ADD_FAILURE() << "no golden image " << goldenPath << "; the rendering is in " << actualFile
                  << " (CORVANE_UPDATE_GOLDEN=1 makes it the golden)";
    // ADD_FAILURE does not leave the function; without this return readPng would throw on the
    // missing golden.
    return;
  }
  const ui::Bitmap expected = readPng(goldenPath);
  if (expected == actual) {
    std::filesystem::remove(actualFile);
    return;
  }
  writePng(actual, actualFile);
  ADD_FAILURE() << goldenPath << ": " << firstDifference(expected, actual) << "; actual image in "
                << actualFile;
}

}  // namespace toolkit_test
