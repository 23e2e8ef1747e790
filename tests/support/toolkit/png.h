// Bitmaps to and from PNG files (24-bit RGB).
#pragma once

#include <string>

#include "ui/bitmap.h"

namespace toolkit_test {

// Throws std::runtime_error when the file cannot be written or read.
void writePng(const ui::Bitmap& bitmap, const std::string& path);
ui::Bitmap readPng(const std::string& path);

}  // namespace toolkit_test
