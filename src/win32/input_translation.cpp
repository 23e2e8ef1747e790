// Raw Windows input into the toolkit's terms.
#include "win32/input_translation.h"

namespace win32 {
namespace {

using ui::MouseButton;
using ui::Shift;

// Translates mouse messages, modifier states and key codes through two constant tables and
// functions that keep no state. A mouse message is matched by number to an action and button, and
// its flags become the shift state that releasesCapture later inspects. Key codes pass through
// unchanged unless the keypad table replaces them.
struct MouseMessage {
  std::uint32_t message;
  MouseAction action;
  MouseButton button;
  bool doubleClick;
};

// The system sends a double-click message in place of the second button-down, so those rows must
// count as presses or the second press would be lost.
constexpr MouseMessage MouseMessages[] = {
    {wm::MouseMove, MouseAction::Move, MouseButton::Left, false},
    {wm::LeftButtonDown, MouseAction::Press, MouseButton::Left, false},
    {wm::LeftButtonUp, MouseAction::Release, MouseButton::Left, false},
    {wm::LeftButtonDoubleClick, MouseAction::Press, MouseButton::Left, true},
    {wm::RightButtonDown, MouseAction::Press, MouseButton::Right, false},
    {wm::RightButtonUp, MouseAction::Release, MouseButton::Right, false},
    {wm::RightButtonDoubleClick, MouseAction::Press, MouseButton::Right, true},
    {wm::MiddleButtonDown, MouseAction::Press, MouseButton::Middle, false},
    {wm::MiddleButtonUp, MouseAction::Release, MouseButton::Middle, false},
    {wm::MiddleButtonDoubleClick, MouseAction::Press, MouseButton::Middle, true},
};

// The keypad keys that the console binds by their own codes alone, 0 and 5, as Windows sends
// them with NumLock off, so that they act whatever NumLock says. The keypad's arrows stay the
// arrows Windows makes of them, and act as the arrows do.
struct KeypadKey {
  std::uint32_t navigation;
  std::uint16_t keypad;
};

// Only these two codes are replaced; the other navigation codes fall through consoleKey as they
// are.
constexpr KeypadKey KeypadKeys[] = {{vk::Insert, vk::Numpad0}, {vk::Clear, vk::Numpad5}};

}  // namespace

// Alt comes as a separate argument because the MK_ flags have no bit for it.
ui::ShiftState mouseShiftState(std::uint32_t keyFlags, bool altDown) {
  ui::ShiftState shift;
  if (keyFlags & mk::ShiftKey) shift = shift.with(Shift::Shift);
  if (keyFlags & mk::ControlKey) shift = shift.with(Shift::Ctrl);
  if (altDown) shift = shift.with(Shift::Alt);
  if (keyFlags & mk::LeftButton) shift = shift.with(Shift::Left);
  if (keyFlags & mk::RightButton) shift = shift.with(Shift::Right);
  if (keyFlags & mk::MiddleButton) shift = shift.with(Shift::Middle);
  return shift;
}

std::optional<MouseInput> translateMouse(std::uint32_t message, std::uint32_t keyFlags,
                                         bool altDown) {
  for (const MouseMessage& known : MouseMessages) {
    if (known.message != message) continue;
    // A left double click with flags 0x0005 gives a left press whose shift state holds Shift, Left
    // and Double.
    ui::ShiftState shift = mouseShiftState(keyFlags, altDown);
    if (known.doubleClick) shift = shift.with(Shift::Double);
    return MouseInput{known.action, known.button, shift};
  }
  return std::nullopt;
}

// Releasing the left button while the right is held leaves Right in the shift state, so the
// capture stays until the right button goes up too.
bool releasesCapture(const MouseInput& input) {
  return input.action == MouseAction::Release && !input.shift.has(Shift::Left) &&
         !input.shift.has(Shift::Right) && !input.shift.has(Shift::Middle);
}

ui::Point clientPoint(std::uint32_t lParam) {
  // The cast to 16 bits restores the sign: an lParam of 0x0014FFFB gives x -5 and y 20, where x
  // would otherwise read as 65531.
  const auto x = static_cast<std::int16_t>(lParam & 0xFFFF);
  const auto y = static_cast<std::int16_t>((lParam >> 16) & 0xFFFF);
  return {x, y};
}

ui::ShiftState keyShiftState(bool shiftDown, bool ctrlDown, bool altDown) {
  ui::ShiftState shift;
  if (shiftDown) shift = shift.with(Shift::Shift);
  if (ctrlDown) shift = shift.with(Shift::Ctrl);
  if (altDown) shift = shift.with(Shift::Alt);
  return shift;
}

std::uint16_t consoleKey(std::uint32_t virtualKey, bool extended) {
  // The extended flag tells the separate Insert key from keypad 0: without the flag Insert becomes
  // 96, with it Insert stays Insert. With NumLock on, the keypad codes match no table entry and
  // pass unchanged.
  if (!extended) {
    for (const KeypadKey& key : KeypadKeys)
      if (key.navigation == virtualKey) return key.keypad;
  }
  return static_cast<std::uint16_t>(virtualKey);
}

bool forwardsKey(std::uint32_t virtualKey) {
  return virtualKey != vk::NumLock;
}

std::optional<char> typedCharacter(std::uint32_t wParam) {
  // Tab is the one control character held back here; others, such as Backspace and Enter, are
  // returned as characters.
  if (wParam > 0xFF || wParam == vk::Tab) return std::nullopt;
  // Going through unsigned char keeps the byte as it is for codes from 0x80 up, which may come out
  // negative where char is signed.
  return static_cast<char>(static_cast<unsigned char>(wParam));
}

}  // namespace win32
