// The painting tests' pictures.
#include "pictures.h"

namespace ui_test {

std::shared_ptr<const ui::Bitmap> checker(int width, int height, int cell, ui::Color a,
                                          ui::Color b) {
  auto bitmap = std::make_shared<ui::Bitmap>(width, height);
  for (int y = 0; y < height; ++y) {
    // The numbers of the cell's column and row are added, and an odd sum takes `b`. With cells of
    // 4, pixel (5, 2) lies in column 1, row 0 and gets `b`; `cell` must not be 0.
    for (int x = 0; x < width; ++x) bitmap->setPixel(x, y, (x / cell + y / cell) % 2 ? b : a);
  }
  return bitmap;
}

std::shared_ptr<const ui::Bitmap> gradient(int width, int height) {
  auto bitmap = std::make_shared<ui::Bitmap>(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The last pixel's x + y is width + height - 2, so t runs from 0 to exactly 255.
      const int t = (x + y) * 255 / (width + height - 2);
      bitmap->setPixel(x, y, ui::rgb(255 - t, x * 255 / width, t));
    }
  }
  return bitmap;
}

std::shared_ptr<const ui::Bitmap> knob(int width, int height) {
  auto bitmap = std::make_shared<ui::Bitmap>(width, height, Magenta);
  // One pixel of magenta stays all round.
  bitmap->fill({1, 1, width - 2, height - 2}, 0x202020);
  bitmap->fill({2, 2, width - 4, 1}, 0x606060);
  bitmap->fill({2, height / 2, width - 4, 1}, ui::colors::White);
  return bitmap;
}

std::shared_ptr<const ui::Bitmap> track(int width, int height) {
  auto bitmap = std::make_shared<ui::Bitmap>(width, height, 0x505050);
  const int slot = width / 2 - 2;
  bitmap->fill({slot, 4, 4, height - 8}, ui::colors::Black);
  // The slot's right column, from its second row to its last.
  bitmap->fill({slot + 3, 5, 1, height - 9}, 0x909090);
  return bitmap;
}

}  // namespace ui_test
