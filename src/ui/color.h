// Colours as the forms store them: 24-bit 0x00BBGGRR, blue in the high byte, red in the low byte.
#pragma once

#include <cstdint>

namespace ui {

using Color = std::uint32_t;

constexpr Color rgb(int r, int g, int b) {
  return static_cast<Color>((b & 0xFF) << 16 | (g & 0xFF) << 8 | (r & 0xFF));
}
constexpr int redOf(Color c) {
  return static_cast<int>(c & 0xFF);
}
constexpr int greenOf(Color c) {
  return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int blueOf(Color c) {
  return static_cast<int>((c >> 16) & 0xFF);
}

namespace colors {
constexpr Color Black = 0x000000;
constexpr Color White = 0xFFFFFF;
constexpr Color Silver = 0xC0C0C0;
constexpr Color Gray = 0x808080;
constexpr Color Navy = 0x800000;
constexpr Color WindowText = 0x000000;      // the system's window-text colour (black)
constexpr Color ButtonFace = 0xC8D0D4;      // the face of standard push buttons and dialogs
constexpr Color Window = 0xFFFFFF;          // the background of edit boxes
constexpr Color InfoBackground = 0xE1FFFF;  // tooltips
}  // namespace colors

}  // namespace ui
