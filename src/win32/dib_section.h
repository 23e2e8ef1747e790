// Top-down 32-bit DIB sections: the pixels GDI draws from and into, each in a memory DC.
#pragma once

#include <windows.h>

#include <cstdint>

namespace win32 {

// A top-down 32-bit DIB of width × height (pixels 0x00RRGGBB, row after row); nullptr when
// it cannot be made. `pixels` points at its memory.
HBITMAP createTopDownDib(HDC dc, int width, int height, std::uint32_t** pixels);

// A DIB section selected into a memory DC of its own.
class DibSection {
 public:
  DibSection();
  ~DibSection();
  DibSection(const DibSection&) = delete;
  DibSection& operator=(const DibSection&) = delete;

  // Makes the section width × height (its pixels then undefined); false when it cannot.
  bool resize(int width, int height);

  HDC dc() const { return dc_; }
  std::uint32_t* pixels() const { return pixels_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  void release();

  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ original_ = nullptr;
  std::uint32_t* pixels_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace win32
