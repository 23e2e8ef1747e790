// The cell heights (ascent + descent) of Tahoma at the character heights the windows use,
// regular and bold: both font engines make a font of character height h as GDI does for the
// height -h, so both homes lay text out in cells of the same height. The Linux tests hold the
// FreeType engine to this table, the Windows test program the GDI one.
#pragma once

namespace cell_height_cases {

struct Case {
  int characterHeight;
  int cellHeight;
};

inline constexpr Case tahoma[] = {
    {8, 10}, {10, 12}, {13, 16}, {15, 18}, {18, 22}, {20, 24}, {23, 28},
};

}  // namespace cell_height_cases
