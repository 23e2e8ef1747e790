// The Linux host's input translation: SDL keys to Windows virtual keys, the modifier keys and
// mouse buttons held, and double clicks counted per window.
#pragma once

#include <SDL2/SDL_keyboard.h>

#include <cstdint>
#include <optional>

#include "ui/geometry.h"
#include "ui/shift_state.h"

namespace sdl {

// The Windows virtual-key code of a key, 0 for a key the console has no code for. The keypad's
// keys go by their scancode (keypad 0 is 96, keypad 5 is 101), except that with NumLock off
// those that double as navigation keys are those keys, as Windows sends them (keypad 8 is Up,
// keypad 4 Left, keypad 7 Home, the point Delete); keypad 0 and 5 keep their codes either way,
// as the Windows host gives them. Letters, digits and punctuation go by the key they produce in
// the user's layout.
std::uint16_t virtualKey(SDL_Scancode scancode, SDL_Keycode key, bool numLock);

// True for the keys whose text input the host drops: the keypad digits and decimal point.
bool isKeypadKey(SDL_Scancode scancode);

// The character Windows types for a key that SDL reports no text for: Enter 13, Backspace 8,
// Escape 27, and Ctrl with a letter 1..26 (Ctrl+A 1, Ctrl+C 3, Ctrl+V 22); 0 for none.
char controlCharacter(SDL_Keycode key, ui::ShiftState modifiers);

// The modifier keys held, tracked from the key events in their order: SDL's own modifier
// state is the one of the last event fetch, not the one of the event being handled.
class ModifierKeys {
 public:
  void keyDown(SDL_Scancode scancode) { update(scancode, true); }
  void keyUp(SDL_Scancode scancode) { update(scancode, false); }
  // Shift, Ctrl and Alt as the shift state holds them; either key of a pair counts.
  ui::ShiftState held() const;
  bool altHeld() const { return held().has(ui::Shift::Alt); }

 private:
  void update(SDL_Scancode scancode, bool down);

  std::uint8_t keys_ = 0;  // one bit per left and right Shift, Ctrl and Alt key
};

// The toolkit's button for an SDL button number; none for the extra buttons.
std::optional<ui::MouseButton> mouseButton(std::uint8_t sdlButton);

// The mouse buttons held, tracked from the press and release events in their order.
class MouseButtons {
 public:
  void press(ui::MouseButton button) { bits_ |= bit(button); }
  void release(ui::MouseButton button) { bits_ &= static_cast<std::uint8_t>(~bit(button)); }
  bool held(ui::MouseButton button) const { return (bits_ & bit(button)) != 0; }
  bool any() const { return bits_ != 0; }
  ui::ShiftState state() const;

 private:
  static std::uint8_t bit(ui::MouseButton button) {
    return static_cast<std::uint8_t>(1u << static_cast<unsigned>(button));
  }

  std::uint8_t bits_ = 0;
};

// Double clicks of one window: a press is the second of a double click when it is of the same
// button as the press before, within the double-click time and 4 pixels of it. The press after
// a double click starts a new count, as on Windows. SDL's own click count is shared across
// windows, so each window keeps one of these.
class DoubleClickCounter {
 public:
  explicit DoubleClickCounter(int doubleClickMs = 500) : doubleClickMs_(doubleClickMs) {}
  // Counts a press at `at` (window client coordinates) at `timeMs` (the event's timestamp);
  // true when it completes a double click.
  bool press(ui::MouseButton button, ui::Point at, std::uint32_t timeMs);
  // A press in another window breaks the count.
  void reset() { pending_ = false; }

 private:
  int doubleClickMs_ = 500;
  bool pending_ = false;  // a first press waits for its second
  ui::MouseButton button_ = ui::MouseButton::Left;
  ui::Point at_;
  std::uint32_t timeMs_ = 0;
};

}  // namespace sdl
