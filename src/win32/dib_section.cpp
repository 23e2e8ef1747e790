// Top-down 32-bit DIB sections.
#include "win32/dib_section.h"

namespace win32 {

// Creates bitmaps whose pixels can be written directly in memory and keeps one selected in a
// memory DC for GDI. Each resize releases the old bitmap before making the new one.
HBITMAP createTopDownDib(HDC dc, int width, int height, std::uint32_t** pixels) {
  *pixels = nullptr;
  if (width <= 0 || height <= 0) return nullptr;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // negative: the first row is the top one
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap) *pixels = static_cast<std::uint32_t*>(bits);
  return bitmap;
}

DibSection::DibSection() : dc_(CreateCompatibleDC(nullptr)) {}

DibSection::~DibSection() {
  // The bitmap must leave the DC before the DC is deleted.
  release();
  if (dc_) DeleteDC(dc_);
}

bool DibSection::resize(int width, int height) {
  release();
  bitmap_ = createTopDownDib(dc_, width, height, &pixels_);
  // After a failure the size stays 0 and the pixels null, as release left them.
  if (!bitmap_) return false;
  original_ = SelectObject(dc_, bitmap_);
  width_ = width;
  height_ = height;
  return true;
}

void DibSection::release() {
  // GDI does not delete a bitmap that is still selected into a DC, so the original goes back
  // first.
  if (original_) SelectObject(dc_, original_);
  if (bitmap_) DeleteObject(bitmap_);
  original_ = nullptr;
  bitmap_ = nullptr;
  pixels_ = nullptr;
  width_ = 0;
  height_ = 0;
}

}  // namespace win32
