// The 8-bit texts of the console are Windows-1252: their characters as Unicode code points.
#pragma once

#include <cstdint>

namespace freetype {

// 0x80 to 0x9F hold the euro sign, typographic quotes, dashes and a few letters; the five
// codes Windows-1252 leaves unassigned map to themselves.
std::uint32_t codePointOf(unsigned char c);

}  // namespace freetype
