// PNG reading and writing through libpng's simplified API.
#include "support/toolkit/png.h"

#include <png.h>

#include <stdexcept>
#include <vector>

namespace toolkit_test {

// Converts between ui::Bitmap and PNG files, with packed red, green and blue bytes as the form in
// between. Both directions describe the picture in a png_image, leave the file work to libpng and
// throw std::runtime_error with its message when that fails.
void writePng(const ui::Bitmap& bitmap, const std::string& path) {
  std::vector<png_byte> rgb;
  rgb.reserve(bitmap.pixels().size() * 3);
  for (const ui::Color c : bitmap.pixels()) {
    rgb.push_back(static_cast<png_byte>(ui::redOf(c)));
    rgb.push_back(static_cast<png_byte>(ui::greenOf(c)));
    rgb.push_back(static_cast<png_byte>(ui::blueOf(c)));
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(bitmap.width());
  image.height = static_cast<png_uint_32>(bitmap.height());
  image.format = PNG_FORMAT_RGB;
  // A row stride of 0 means rows without padding, just as rgb was filled.
  if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr)) {
    throw std::runtime_error("cannot write " + path + ": " + image.message);
  }
}

ui::Bitmap readPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    throw std::runtime_error("cannot read " + path + ": " + image.message);
  }
  // Set between the two calls: the first fills in the file's own format, and this one makes the
  // second convert to three bytes a pixel. PNG_IMAGE_SIZE depends on it too.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    throw std::runtime_error("cannot decode " + path + ": " + image.message);
  }
  ui::Bitmap bitmap(static_cast<int>(image.width), static_cast<int>(image.height));
  for (int y = 0; y < bitmap.height(); ++y) {
    for (int x = 0; x < bitmap.width(); ++x) {
      // In a picture 10 wide, x 3 and y 2 give (2 * 10 + 3) * 3 = 69, the pixel's red byte.
      const auto i = (static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(x)) * 3;
      bitmap.setPixel(x, y, ui::rgb(rgb[i], rgb[i + 1], rgb[i + 2]));
    }
  }
  return bitmap;
}

}  // namespace toolkit_test
