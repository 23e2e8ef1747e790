// The keys and mouse buttons held at an input event, always compared whole.
#pragma once

#include <cstdint>

namespace ui {

// Packs the keys and buttons held during an event into one byte, one bit for each flag. ShiftState
// combines flags into new values and compares them as a whole, so Ctrl with Left is 4 | 8 = 12 and
// differs from Ctrl alone.
enum class Shift : std::uint8_t {
  Shift = 1 << 0,
  Alt = 1 << 1,
  Ctrl = 1 << 2,
  Left = 1 << 3,
  Right = 1 << 4,
  Middle = 1 << 5,
  Double = 1 << 6,
};

class ShiftState {
 public:
  constexpr ShiftState() = default;
  constexpr ShiftState(Shift s)
      : bits_(static_cast<std::uint8_t>(s)) {}  // NOLINT: a single flag reads naturally

  constexpr bool has(Shift s) const { return (bits_ & static_cast<std::uint8_t>(s)) != 0; }
  constexpr ShiftState with(Shift s) const {
    return fromBits(bits_ | static_cast<std::uint8_t>(s));
  }
  constexpr ShiftState without(Shift s) const {
    return fromBits(bits_ & ~static_cast<std::uint8_t>(s));
  }
  constexpr bool empty() const { return bits_ == 0; }
  constexpr std::uint8_t bits() const { return bits_; }
  // The mask keeps just the seven defined flags, so a stray high bit cannot make two equal states
  // compare unequal.
  static constexpr ShiftState fromBits(unsigned bits) {
    ShiftState s;
    s.bits_ = static_cast<std::uint8_t>(bits & 0x7F);
    return s;
  }

  friend constexpr ShiftState operator|(ShiftState a, ShiftState b) {
    return fromBits(a.bits_ | b.bits_);
  }
  friend constexpr bool operator==(ShiftState, ShiftState) = default;

 private:
  std::uint8_t bits_ = 0;
};

// Needed for two bare flags, because the friend operator is found only when an operand is a
// ShiftState.
constexpr ShiftState operator|(Shift a, Shift b) {
  return ShiftState(a) | ShiftState(b);
}

enum class MouseButton : std::uint8_t { Left, Right, Middle };

}  // namespace ui
