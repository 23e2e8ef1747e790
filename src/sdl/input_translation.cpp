// SDL keys, modifier keys, mouse buttons and double clicks as the toolkit's input.
#include "sdl/input_translation.h"

#include <SDL2/SDL_mouse.h>

#include <cstdlib>

#include "base/virtual_keys.h"

namespace sdl {
namespace {

namespace vk = base::vk;

// Keys that mean the same whatever the layout, by their place on the keyboard.
std::uint16_t fixedKey(SDL_Scancode scancode) {
  // SDL numbers the keypad digits 1 to 9 and then 0, so 0 falls outside this range and has its own
  // case below. Keypad 5 is four past keypad 1, giving Numpad0 + 1 + 4 = 101.
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) {
    return static_cast<std::uint16_t>(vk::Numpad0 + 1 + (scancode - SDL_SCANCODE_KP_1));
  }
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
    return static_cast<std::uint16_t>(vk::F1 + (scancode - SDL_SCANCODE_F1));
  }
  // SDL's codes for F13 to F24 do not follow on from F12, so they need a range of their own; the
  // added 12 carries on the virtual keys, which do run on.
  if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24) {
    return static_cast<std::uint16_t>(vk::F1 + 12 + (scancode - SDL_SCANCODE_F13));
  }
  switch (scancode) {
    case SDL_SCANCODE_KP_0: return vk::Numpad0;
    case SDL_SCANCODE_KP_PERIOD: return vk::Decimal;
    case SDL_SCANCODE_KP_DIVIDE: return vk::Divide;
    case SDL_SCANCODE_KP_MULTIPLY: return vk::Multiply;
    case SDL_SCANCODE_KP_MINUS: return vk::Subtract;
    case SDL_SCANCODE_KP_PLUS: return vk::Add;
    // Both Enter keys give the same code, so nothing that gets only the virtual key can tell them
    // apart.
    case SDL_SCANCODE_KP_ENTER: return vk::Return;
    case SDL_SCANCODE_RETURN: return vk::Return;
    case SDL_SCANCODE_ESCAPE: return vk::Escape;
    case SDL_SCANCODE_BACKSPACE: return vk::Back;
    case SDL_SCANCODE_TAB: return vk::Tab;
    case SDL_SCANCODE_SPACE: return vk::Space;
    case SDL_SCANCODE_CAPSLOCK: return vk::Capital;
    case SDL_SCANCODE_PRINTSCREEN: return vk::Snapshot;
    case SDL_SCANCODE_SCROLLLOCK: return vk::Scroll;
    case SDL_SCANCODE_PAUSE: return vk::Pause;
    case SDL_SCANCODE_INSERT: return vk::Insert;
    case SDL_SCANCODE_HOME: return vk::Home;
    case SDL_SCANCODE_PAGEUP: return vk::Prior;
    case SDL_SCANCODE_DELETE: return vk::Delete;
    case SDL_SCANCODE_END: return vk::End;
    case SDL_SCANCODE_PAGEDOWN: return vk::Next;
    case SDL_SCANCODE_RIGHT: return vk::Right;
    case SDL_SCANCODE_LEFT: return vk::Left;
    case SDL_SCANCODE_DOWN: return vk::Down;
    case SDL_SCANCODE_UP: return vk::Up;
    case SDL_SCANCODE_NUMLOCKCLEAR: return vk::NumLock;
    case SDL_SCANCODE_APPLICATION: return vk::Apps;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return vk::Shift;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return vk::Control;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT: return vk::Menu;
    // Zero means not found here, and virtualKey goes on to the character and then the position.
    default: return 0;
  }
}

// The navigation key a keypad key doubles as while NumLock is off; 0 for keypad 0 and 5, which
// keep their own codes, and for every other key.
std::uint16_t keypadNavigationKey(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_KP_1: return vk::End;
    case SDL_SCANCODE_KP_2: return vk::Down;
    case SDL_SCANCODE_KP_3: return vk::Next;
    case SDL_SCANCODE_KP_4: return vk::Left;
    case SDL_SCANCODE_KP_6: return vk::Right;
    case SDL_SCANCODE_KP_7: return vk::Home;
    case SDL_SCANCODE_KP_8: return vk::Up;
    case SDL_SCANCODE_KP_9: return vk::Prior;
    case SDL_SCANCODE_KP_PERIOD: return vk::Delete;
    default: return 0;
  }
}

// Letters, digits and the US punctuation keys by the character the key produces.
std::uint16_t characterKey(SDL_Keycode key) {
  // SDL's letter keycodes are lowercase ASCII while the virtual keys are the capitals: SDLK_c is 2
  // past SDLK_a and gives 'C'.
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<std::uint16_t>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<std::uint16_t>('0' + (key - SDLK_0));
  switch (key) {
    case SDLK_SEMICOLON: return vk::Oem1;
    case SDLK_EQUALS: return vk::OemPlus;
    case SDLK_COMMA: return vk::OemComma;
    case SDLK_MINUS: return vk::OemMinus;
    case SDLK_PERIOD: return vk::OemPeriod;
    case SDLK_SLASH: return vk::Oem2;
    case SDLK_BACKQUOTE: return vk::Oem3;
    case SDLK_LEFTBRACKET: return vk::Oem4;
    case SDLK_BACKSLASH: return vk::Oem5;
    case SDLK_RIGHTBRACKET: return vk::Oem6;
    case SDLK_QUOTE: return vk::Oem7;
    default: return 0;
  }
}

// Keys of other layouts that produce no ASCII character: the US key at the same place.
std::uint16_t positionKey(SDL_Scancode scancode) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    return static_cast<std::uint16_t>('A' + (scancode - SDL_SCANCODE_A));
  }
  // The digit row is numbered 1 to 9 and then 0 as well, so 0 is again a separate case.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
    return static_cast<std::uint16_t>('1' + (scancode - SDL_SCANCODE_1));
  }
  switch (scancode) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_SEMICOLON: return vk::Oem1;
    case SDL_SCANCODE_EQUALS: return vk::OemPlus;
    case SDL_SCANCODE_COMMA: return vk::OemComma;
    case SDL_SCANCODE_MINUS: return vk::OemMinus;
    case SDL_SCANCODE_PERIOD: return vk::OemPeriod;
    case SDL_SCANCODE_SLASH: return vk::Oem2;
    case SDL_SCANCODE_GRAVE: return vk::Oem3;
    case SDL_SCANCODE_LEFTBRACKET: return vk::Oem4;
    case SDL_SCANCODE_BACKSLASH: return vk::Oem5;
    case SDL_SCANCODE_RIGHTBRACKET: return vk::Oem6;
    case SDL_SCANCODE_APOSTROPHE: return vk::Oem7;
    default: return 0;
  }
}

// Each physical key has its own bit, so letting go of one key of a pair does not drop the other:
// with both Shift keys down the bits are 3, and releasing the left one leaves 2, still Shift.
enum ModifierBit : std::uint8_t {
  LeftShift = 1 << 0,
  RightShift = 1 << 1,
  LeftCtrl = 1 << 2,
  RightCtrl = 1 << 3,
  LeftAlt = 1 << 4,
  RightAlt = 1 << 5,
};

std::uint8_t modifierBit(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_LSHIFT: return LeftShift;
    case SDL_SCANCODE_RSHIFT: return RightShift;
    case SDL_SCANCODE_LCTRL: return LeftCtrl;
    case SDL_SCANCODE_RCTRL: return RightCtrl;
    case SDL_SCANCODE_LALT: return LeftAlt;
    case SDL_SCANCODE_RALT: return RightAlt;
    default: return 0;
  }
}

// Applied to x and y separately and inclusive, so the second press may land anywhere in a square
// reaching 4 pixels each way from the first.
constexpr int DoubleClickDistance = 4;

}  // namespace

// The first table with an answer wins, so the order of the steps matters.
std::uint16_t virtualKey(SDL_Scancode scancode, SDL_Keycode key, bool numLock) {
  if (!numLock) {
    // This has to come before fixedKey, which would answer for the same keys with their number
    // codes: keypad 8 would be 104 instead of Up.
    if (const std::uint16_t navigation = keypadNavigationKey(scancode)) return navigation;
  }
  if (const std::uint16_t fixed = fixedKey(scancode)) return fixed;
  // The layout's character goes before the place on the keyboard, so a key that types "a" is 'A'
  // wherever it sits. A Cyrillic key matches no character here and takes the US key at its place.
  if (const std::uint16_t typed = characterKey(key)) return typed;
  return positionKey(scancode);
}

// One range is enough because SDL numbers keypad 1 to 9, 0 and the point in a row; the operators
// and Enter come before keypad 1 and stay out.
bool isKeypadKey(SDL_Scancode scancode) {
  return scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_PERIOD;
}

char controlCharacter(SDL_Keycode key, ui::ShiftState modifiers) {
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 13;
    case SDLK_BACKSPACE: return 8;
    case SDLK_ESCAPE: return 27;
    default: break;
  }
  // Ctrl with Alt is left out because Windows treats AltGr as that pair, and it types characters
  // of the layout. Shift is not looked at, so Ctrl+Shift+C gives 3 just as Ctrl+C does.
  const bool ctrlOnly = modifiers.has(ui::Shift::Ctrl) && !modifiers.has(ui::Shift::Alt);
  if (ctrlOnly && key >= SDLK_a && key <= SDLK_z) return static_cast<char>(1 + (key - SDLK_a));
  return 0;
}

// A key that is no modifier has bit 0, which changes nothing either way, so every key event can be
// passed in. A repeated key down sets a bit already set.
void ModifierKeys::update(SDL_Scancode scancode, bool down) {
  const std::uint8_t bit = modifierBit(scancode);
  keys_ = down ? static_cast<std::uint8_t>(keys_ | bit) : static_cast<std::uint8_t>(keys_ & ~bit);
}

ui::ShiftState ModifierKeys::held() const {
  ui::ShiftState state;
  if (keys_ & (LeftShift | RightShift)) state = state.with(ui::Shift::Shift);
  if (keys_ & (LeftCtrl | RightCtrl)) state = state.with(ui::Shift::Ctrl);
  if (keys_ & (LeftAlt | RightAlt)) state = state.with(ui::Shift::Alt);
  return state;
}

// Matched by name because SDL numbers the middle button 2 and the right one 3. The side buttons
// give no value, so a caller must check before using the result.
std::optional<ui::MouseButton> mouseButton(std::uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return ui::MouseButton::Left;
    case SDL_BUTTON_RIGHT: return ui::MouseButton::Right;
    case SDL_BUTTON_MIDDLE: return ui::MouseButton::Middle;
    default: return std::nullopt;
  }
}

ui::ShiftState MouseButtons::state() const {
  ui::ShiftState state;
  if (held(ui::MouseButton::Left)) state = state.with(ui::Shift::Left);
  if (held(ui::MouseButton::Right)) state = state.with(ui::Shift::Right);
  if (held(ui::MouseButton::Middle)) state = state.with(ui::Shift::Middle);
  return state;
}

// Compares the press with the one remembered, then remembers this one whatever the outcome, so a
// press that came too late, too far off or with another button is itself the first of a new count.
bool DoubleClickCounter::press(ui::MouseButton button, ui::Point at, std::uint32_t timeMs) {
  // The unsigned difference stays right when the millisecond counter wraps: from 4294967290 to 5
  // is 11 ms. A time earlier than the remembered one wraps to a huge value and normally fails the
  // test.
  const bool completes = pending_ && button == button_ &&
                         timeMs - timeMs_ <= static_cast<std::uint32_t>(doubleClickMs_) &&
                         std::abs(at.x - at_.x) <= DoubleClickDistance &&
                         std::abs(at.y - at_.y) <= DoubleClickDistance;
  // Completing clears the wait, so of four quick presses in one place the second and fourth answer
  // true, and the third starts afresh.
  pending_ = !completes;
  button_ = button;
  at_ = at;
  timeMs_ = timeMs;
  return completes;
}

}  // namespace sdl
