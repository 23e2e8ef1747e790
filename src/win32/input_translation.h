// Raw Windows input into the toolkit's terms: mouse messages and key states to button and shift
// state, the keys the console is given. Portable, so it is tested on Linux too.
#pragma once

#include <cstdint>
#include <optional>

#include "base/virtual_keys.h"
#include "ui/geometry.h"
#include "ui/shift_state.h"

namespace win32 {

// Window message numbers and flags as the system defines them.
namespace wm {
constexpr std::uint32_t MouseMove = 0x0200;
constexpr std::uint32_t LeftButtonDown = 0x0201;
constexpr std::uint32_t LeftButtonUp = 0x0202;
constexpr std::uint32_t LeftButtonDoubleClick = 0x0203;
constexpr std::uint32_t RightButtonDown = 0x0204;
constexpr std::uint32_t RightButtonUp = 0x0205;
constexpr std::uint32_t RightButtonDoubleClick = 0x0206;
constexpr std::uint32_t MiddleButtonDown = 0x0207;
constexpr std::uint32_t MiddleButtonUp = 0x0208;
constexpr std::uint32_t MiddleButtonDoubleClick = 0x0209;
}  // namespace wm

// The MK_ flags in wParam of a mouse message.
namespace mk {
constexpr std::uint32_t LeftButton = 0x0001;
constexpr std::uint32_t RightButton = 0x0002;
constexpr std::uint32_t ShiftKey = 0x0004;
constexpr std::uint32_t ControlKey = 0x0008;
constexpr std::uint32_t MiddleButton = 0x0010;
constexpr std::uint32_t AnyButton = LeftButton | RightButton | MiddleButton;
}  // namespace mk

namespace vk = base::vk;

enum class MouseAction : std::uint8_t { Move, Press, Release };

struct MouseInput {
  MouseAction action = MouseAction::Move;
  ui::MouseButton button = ui::MouseButton::Left;  // meaningless for a move
  ui::ShiftState shift;
  friend bool operator==(const MouseInput&, const MouseInput&) = default;
};

// The shift state the system reports with a mouse message: the MK_ flags in wParam (a press
// already holds its button, a release no longer holds its own) and Alt from the key state.
ui::ShiftState mouseShiftState(std::uint32_t keyFlags, bool altDown);

// A mouse message of the client area; nothing for other messages. The second press of a double
// click of any button carries the double-click flag, as on Linux: the handlers that want exactly
// the right button must not take the second press of a right double click for one.
std::optional<MouseInput> translateMouse(std::uint32_t message, std::uint32_t keyFlags,
                                         bool altDown);

// True when no mouse button is held any more after the message: the capture ends.
bool releasesCapture(const MouseInput& input);

// The client position packed into lParam: two signed 16-bit words, negative left of or above
// the client area while the mouse is captured.
ui::Point clientPoint(std::uint32_t lParam);

// The modifier keys held at a key-down.
ui::ShiftState keyShiftState(bool shiftDown, bool ctrlDown, bool altDown);

// The key code the console is given for a key-down: the keypad's keys by their place whatever
// NumLock says, as the Linux host gives them (keypad 0 is 96, keypad 5 is 101). With NumLock off
// the system reports them as the navigation keys they double as (keypad 0 as Insert, keypad 5 as
// Clear), without the extended-key flag that the separate navigation keys carry.
std::uint16_t consoleKey(std::uint32_t virtualKey, bool extended);

// Whether a key-down goes to the dispatcher: input tools inject NumLock around keypad keys,
// and the console must not see it.
bool forwardsKey(std::uint32_t virtualKey);

// The character of a WM_CHAR in the window's 8-bit code page; nothing for characters beyond
// it, and nothing for Tab, which moves the focus (as the system's dialogs do, and as on Linux).
std::optional<char> typedCharacter(std::uint32_t wParam);

}  // namespace win32
