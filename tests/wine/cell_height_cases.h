// The cell heights (ascent + descent) of Tahoma at the character heights the windows use,
// regular and bold: both font engines make a font of character height h as GDI does for the
// height -h, so both homes lay text out in cells of the same height. Below it, what else both
// homes must draw alike. The Linux tests hold the FreeType engine to these tables, the Windows
// test program the GDI one.
#pragma once

namespace cell_height_cases {

struct Case {
  int characterHeight;
  int cellHeight;
};

inline constexpr Case tahoma[] = {
    {8, 10}, {10, 12}, {13, 16}, {15, 18}, {18, 22}, {20, 24}, {23, 28},
};

// MS Sans Serif is made only of bitmaps: asked for character height 13, GDI gives its 10-point
// size, the 16-pixel cell, in whose widths the options dialog's labels are made.
inline constexpr Case msSansSerif = {13, 16};

struct Width {
  const char* text;
  int width;
};

inline constexpr Width msSansSerifWidths[] = {
    {"Increment in %", 86},
    {"Range (Halftones)", 109},
    {"Speedfactor   x", 89},
};

// Tahoma Bold has bitmaps of its own, drawn as they are: the skip buttons' arrows at 10 pixels
// are 11 columns of ink, as on Windows.
struct Ink {
  const char* text;
  int characterHeight;
  int columns;
};

inline constexpr Ink tahomaBoldInk[] = {
    {"|<", 10, 11},
    {">|", 10, 11},
};

}  // namespace cell_height_cases
