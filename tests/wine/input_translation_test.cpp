// The Windows host's input translation: mouse messages with their MK_ flags and the Alt key
// into button and shift state, client positions, the keys (the keypad's by their place) and
// characters passed on.
#include "win32/input_translation.h"

#include <gtest/gtest.h>

#include "support/case_name.h"

namespace win32 {
namespace {

using ui::MouseButton;
using ui::Shift;
using ui::ShiftState;

// One message and what it must become. `alt` is separate because the MK_ flags of a mouse message
// have no bit for the Alt key.
struct MouseCase {
  // Printed with a failed check, to tell which row it was.
  const char* what;
  std::uint32_t message;
  std::uint32_t keyFlags;
  bool alt;
  MouseInput expected;
  // The answer releasesCapture must give for the translated input.
  bool endsCapture;
};

// Holds no state; it gives the table's tests their suite. GoogleTest puts the instantiation's name
// in front, as in "Messages/MouseTranslation", which keeps them apart from the plain test of the
// same name below.
class MouseTranslation : public testing::TestWithParam<MouseCase> {};

TEST_P(MouseTranslation, GivesButtonShiftStateAndCapture) {
  const MouseCase& c = GetParam();
  const auto input = translateMouse(c.message, c.keyFlags, c.alt);
  // An assertion, not an expectation: the lines below dereference the optional, so the test must
  // stop here when it is empty.
  ASSERT_TRUE(input.has_value()) << c.what;
  EXPECT_EQ(input->action, c.expected.action) << c.what;
  EXPECT_EQ(input->shift, c.expected.shift) << c.what;
  // A move belongs to no button, so what the translation leaves in that field is not checked.
  if (c.expected.action != MouseAction::Move) {
    EXPECT_EQ(input->button, c.expected.button) << c.what;
  }
  // The capture question is put to the translated input, not to the message, so action and shift
  // state have to be enough to answer it.
  EXPECT_EQ(releasesCapture(*input), c.endsCapture) << c.what;
}

constexpr MouseInput press(MouseButton button, ShiftState shift) {
  return {MouseAction::Press, button, shift};
}
constexpr MouseInput release(MouseButton button, ShiftState shift) {
  return {MouseAction::Release, button, shift};
}
// The button is only a filler, as the test skips it for moves.
constexpr MouseInput move(ShiftState shift) {
  return {MouseAction::Move, MouseButton::Left, shift};
}

// Each row gives the text, message, flags, Alt, expected input and whether the capture ends. In
// these rows it ends only on a release that leaves no button held: a left release with flags 0
// ends it, the same release with the right button's flag does not. A move with nothing held does
// not end it either.
INSTANTIATE_TEST_SUITE_P(
    Messages, MouseTranslation,
    testing::Values(
        // A press already holds its button; the release no longer holds it.
        MouseCase{"left press", wm::LeftButtonDown, mk::LeftButton, false,
                  press(MouseButton::Left, Shift::Left), false},
        MouseCase{"left release", wm::LeftButtonUp, 0, false, release(MouseButton::Left, {}), true},
        MouseCase{"right release", wm::RightButtonUp, 0, false, release(MouseButton::Right, {}),
                  true},
        // The second press of a double click of any button carries the flag.
        MouseCase{"left double click", wm::LeftButtonDoubleClick, mk::LeftButton, false,
                  press(MouseButton::Left, Shift::Left | Shift::Double), false},
        MouseCase{"right press", wm::RightButtonDown, mk::RightButton, false,
                  press(MouseButton::Right, Shift::Right), false},
        MouseCase{"right double click", wm::RightButtonDoubleClick, mk::RightButton, false,
                  press(MouseButton::Right, Shift::Right | Shift::Double), false},
        MouseCase{"right double click with ctrl", wm::RightButtonDoubleClick,
                  mk::RightButton | mk::ControlKey, false,
                  press(MouseButton::Right, Shift::Right | Shift::Ctrl | Shift::Double), false},
        MouseCase{"middle press", wm::MiddleButtonDown, mk::MiddleButton, false,
                  press(MouseButton::Middle, Shift::Middle), false},
        MouseCase{"middle double click", wm::MiddleButtonDoubleClick, mk::MiddleButton, false,
                  press(MouseButton::Middle, Shift::Middle | Shift::Double), false},
        MouseCase{"middle release", wm::MiddleButtonUp, 0, false, release(MouseButton::Middle, {}),
                  true},
        // Modifier keys: Shift and Ctrl from wParam, Alt from the key state.
        MouseCase{"shift and ctrl with a left press", wm::LeftButtonDown,
                  mk::LeftButton | mk::ShiftKey | mk::ControlKey, false,
                  press(MouseButton::Left, Shift::Left | Shift::Shift | Shift::Ctrl), false},
        MouseCase{"alt with a right press", wm::RightButtonDown, mk::RightButton, true,
                  press(MouseButton::Right, Shift::Right | Shift::Alt), false},
        // Another button still held keeps the capture after a release.
        MouseCase{"left release with right held", wm::LeftButtonUp, mk::RightButton, false,
                  release(MouseButton::Left, Shift::Right), false},
        MouseCase{"right press during a left drag", wm::RightButtonDown,
                  mk::LeftButton | mk::RightButton, false,
                  press(MouseButton::Right, Shift::Left | Shift::Right), false},
        MouseCase{"move with nothing held", wm::MouseMove, 0, false, move({}), false},
        MouseCase{"drag move", wm::MouseMove, mk::LeftButton, false, move(Shift::Left), false},
        MouseCase{
            "move with every flag", wm::MouseMove,
            mk::LeftButton | mk::RightButton | mk::MiddleButton | mk::ShiftKey | mk::ControlKey,
            true,
            move(Shift::Left | Shift::Right | Shift::Middle | Shift::Shift | Shift::Ctrl |
                 Shift::Alt),
            false}));

TEST(MouseTranslation, IgnoresOtherMessages) {
  EXPECT_FALSE(translateMouse(0x020A, 0, false).has_value());               // the wheel
  // The left button's flag is set here, so a flag alone must not be enough to make a press: the
  // message decides.
  EXPECT_FALSE(translateMouse(0x00A1, mk::LeftButton, false).has_value());  // a press on the frame
  EXPECT_FALSE(translateMouse(0x0100, 0, false).has_value());               // a key
}

// The low word is x and the high word y, each a signed 16-bit number. Positions left of or above
// the client area come out negative, not as large positive values.
TEST(ClientPoint, ReadsSignedWordsSoCapturedDragsLeaveTheClientArea) {
  EXPECT_EQ(clientPoint(0x0022'0011), (ui::Point{0x11, 0x22}));
  // 0x0186 is 390; 0xFFE2 is 65506, less 65536 gives -30.
  EXPECT_EQ(clientPoint(0xFFE2'0186), (ui::Point{390, -30}));
  // A negative x must not disturb y: the low word 0xFFFF is -1 while the high word stays 5.
  EXPECT_EQ(clientPoint(0x0005'FFFF), (ui::Point{-1, 5}));
  // The two ends of the signed 16-bit range.
  EXPECT_EQ(clientPoint(0x8000'7FFF), (ui::Point{32767, -32768}));
}

// The arguments are Shift, Ctrl and Alt in that order. With none held the state is empty, and keys
// held together are combined.
TEST(KeyTranslation, ModifierKeysOnly) {
  EXPECT_EQ(keyShiftState(false, false, false), ShiftState());
  EXPECT_EQ(keyShiftState(true, false, false), ShiftState(Shift::Shift));
  EXPECT_EQ(keyShiftState(false, true, true), Shift::Ctrl | Shift::Alt);
}

// A key as Windows reports it and the key the console must get for it.
struct KeypadCase {
  const char* name;
  std::uint32_t virtualKey;
  // Tells apart two keys with the same virtual key: vk::Insert without it is keypad 0 and becomes
  // 96, with it the Insert key itself and stays vk::Insert.
  bool extended;
  std::uint16_t key;
};

class KeypadTranslation : public ::testing::TestWithParam<KeypadCase> {};

// Keypad 0 and 5 go by their place, whatever NumLock makes of the key; with NumLock off the
// other keypad keys are the navigation keys Windows makes of them, so keypad 8, 4 and 6 act as
// Up, Left and Right. The navigation keys of their own carry the extended-key flag.
TEST_P(KeypadTranslation, GivesTheKeyOfThePlace) {
  const KeypadCase& c = GetParam();
  EXPECT_EQ(consoleKey(c.virtualKey, c.extended), c.key);
}

// Of these rows only two change the key: Insert without the extended flag becomes 96, and Clear
// becomes 101. The others must come back as they went in, keypad Enter with its extended flag
// included. The last argument makes the test names from the rows; GoogleTest takes only letters,
// digits and underscores there and no name twice, so a new row needs a name of that kind.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeypadTranslation,
    ::testing::Values(KeypadCase{"keypad_0_NumLock_on", 96, false, 96},
                      KeypadCase{"keypad_0_NumLock_off", vk::Insert, false, 96},
                      KeypadCase{"keypad_1_NumLock_off", vk::End, false, vk::End},
                      KeypadCase{"keypad_2_NumLock_off", vk::Down, false, vk::Down},
                      KeypadCase{"keypad_3_NumLock_off", vk::Next, false, vk::Next},
                      KeypadCase{"keypad_4_NumLock_off", vk::Left, false, vk::Left},
                      KeypadCase{"keypad_5_NumLock_on", 101, false, 101},
                      KeypadCase{"keypad_5_NumLock_off", vk::Clear, false, 101},
                      KeypadCase{"keypad_6_NumLock_off", vk::Right, false, vk::Right},
                      KeypadCase{"keypad_7_NumLock_off", vk::Home, false, vk::Home},
                      KeypadCase{"keypad_8_NumLock_off", vk::Up, false, vk::Up},
                      KeypadCase{"keypad_9_NumLock_off", vk::Prior, false, vk::Prior},
                      KeypadCase{"keypad_point_NumLock_off", vk::Delete, false, vk::Delete},
                      KeypadCase{"Insert", vk::Insert, true, vk::Insert},
                      KeypadCase{"Up", vk::Up, true, vk::Up},
                      KeypadCase{"Down", vk::Down, true, vk::Down},
                      KeypadCase{"Left", vk::Left, true, vk::Left},
                      KeypadCase{"Right", vk::Right, true, vk::Right},
                      KeypadCase{"Delete", vk::Delete, true, vk::Delete},
                      KeypadCase{"Tab", vk::Tab, false, vk::Tab},
                      KeypadCase{"Space", vk::Space, false, vk::Space},
                      KeypadCase{"keypad_Enter", vk::Return, true, vk::Return}),
    test_support::CaseName{});

TEST(KeyTranslation, NumLockThatInputToolsInjectIsDropped) {
  EXPECT_FALSE(forwardsKey(vk::NumLock));
  // The loop stands against a filter that drops too much. The `u` suffixes make the list's
  // elements unsigned, like `key`, and a failure prints the key.
  for (const std::uint32_t key : {9u, 13u, 32u, 37u, 38u, 39u, 40u, 96u, 98u, 101u, 145u}) {
    EXPECT_TRUE(forwardsKey(key)) << key;
  }
}

// The result is an optional, and an empty one equals no character, so a character wrongly dropped
// fails its comparison without being dereferenced. Control characters such as 8, 13 and 27 must
// get through; of those tried here, only Tab is held back.
TEST(CharacterTranslation, EightBitCharactersExceptTab) {
  EXPECT_EQ(typedCharacter('5'), '5');
  EXPECT_EQ(typedCharacter(','), ',');
  EXPECT_EQ(typedCharacter(8), '\b');
  EXPECT_EQ(typedCharacter(13), '\r');
  EXPECT_EQ(typedCharacter(27), '\x1b');
  EXPECT_EQ(typedCharacter(1), '\x01');                      // Ctrl+A
  // 0xE4 is 228, which a signed char cannot hold; the cast gives the expected side the same char
  // as the result, -28 where char is signed.
  EXPECT_EQ(typedCharacter(0xE4), static_cast<char>(0xE4));  // a-umlaut in Windows-1252
  EXPECT_FALSE(typedCharacter(9).has_value());
  // The first code beyond eight bits. Cut down to a char it would turn into 0, so it has to be
  // refused instead.
  EXPECT_FALSE(typedCharacter(0x100).has_value());
}

}  // namespace
}  // namespace win32
