// The Windows virtual-key codes: the key numbers every host reports and the console reads.
#pragma once

#include <cstdint>

namespace base::vk {

constexpr std::uint16_t Back = 8, Tab = 9, Clear = 12, Return = 13, Shift = 16, Control = 17;
constexpr std::uint16_t Menu = 18;
constexpr std::uint16_t Pause = 19, Capital = 20, Escape = 27, Space = 32;
constexpr std::uint16_t Prior = 33, Next = 34, End = 35, Home = 36;
constexpr std::uint16_t Left = 37, Up = 38, Right = 39, Down = 40;
constexpr std::uint16_t Snapshot = 44, Insert = 45, Delete = 46, Apps = 93;
// Numpad0 to Numpad9 are 96 to 105.
constexpr std::uint16_t Numpad0 = 96, Numpad2 = 98, Numpad5 = 101;
constexpr std::uint16_t Multiply = 106, Add = 107, Subtract = 109, Decimal = 110, Divide = 111;
constexpr std::uint16_t F1 = 112, F2 = 113, NumLock = 144, Scroll = 145;
constexpr std::uint16_t Oem1 = 186, OemPlus = 187, OemComma = 188, OemMinus = 189;
constexpr std::uint16_t OemPeriod = 190, Oem2 = 191, Oem3 = 192, Oem4 = 219, Oem5 = 220;
constexpr std::uint16_t Oem6 = 221, Oem7 = 222;

}  // namespace base::vk
