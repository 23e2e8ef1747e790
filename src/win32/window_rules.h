// Portable rules of the Windows host: where a centred window goes, the pixels handed to GDI,
// how long the event loop sleeps. Tested on Linux too.
#pragma once

#include <cstdint>

#include "ui/bitmap.h"
#include "ui/geometry.h"

namespace win32 {

// The wait that means "until a message arrives" (INFINITE).
constexpr std::uint32_t WaitForever = 0xFFFFFFFF;

// The top-left corner of a window of `size` centred on a screen of `screen`.
ui::Point centredOrigin(ui::Point screen, ui::Point size);

// A form surface pixel (0x00BBGGRR) as a 32-bit DIB stores it (0x00RRGGBB).
constexpr std::uint32_t dibPixel(ui::Color color) {
  return (color & 0x0000FF) << 16 | (color & 0x00FF00) | (color & 0xFF0000) >> 16;
}

// Copies `region` of `surface` into a top-down 32-bit DIB of the surface's size, swapping the
// colour order; parts outside the surface are left out.
void copyToDib(const ui::Bitmap& surface, const ui::Rect& region, std::uint32_t* dib);

// Milliseconds to sleep until `deadline` from `now` (both on the host's clock): 0 when it has
// come, WaitForever when there is none (INT64_MAX).
std::uint32_t waitMilliseconds(std::int64_t deadline, std::int64_t now);

}  // namespace win32
