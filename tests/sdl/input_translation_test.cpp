// The host's pure input translation: virtual keys, typed control characters, modifier keys,
// mouse buttons and the per-window double-click count.
#include "sdl/input_translation.h"

#include <SDL2/SDL_mouse.h>
#include <gtest/gtest.h>

#include <vector>

namespace sdl {
namespace {

using ui::Shift;
using ui::ShiftState;

// Pins down, with tables and short event sequences, how SDL scancodes, keycodes, buttons and press
// times become the codes and flags a form is given. For the stateless functions a row struct
// carries the input and the expected result, and a parameterised fixture hands it to one test
// body. ModifierKeys, MouseButtons and DoubleClickCounter keep state between calls, so they are
// driven through sequences whose order is part of the check. Each test makes its own objects, and
// nothing carries over from one to the next.
struct KeyCase {
  const char* what;
  SDL_Scancode scancode;
  // The scancode is the key's place and the keycode what the layout or NumLock makes of it, so the
  // two may disagree: the 8 on the keypad arrives as SDLK_UP while NumLock is off.
  SDL_Keycode key;
  std::uint16_t expected;
  // Rows that leave this out run with NumLock off. Up is given in both states to show that a key
  // outside the keypad is not affected.
  bool numLock = false;
};

class VirtualKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(VirtualKeyTest, MapsToTheWindowsCode) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(virtualKey(c.scancode, c.key, c.numLock), c.expected) << c.what;
}

// Letters and digits expect the code of the upper-case character, so SDLK_a gives 65. Keypad
// digits with NumLock on count from 96, so 8 gives 96 + 8 = 104, and function keys from 112, so
// F12 gives 112 + 11 = 123. Left and right modifiers share one code. The umlaut, keycode 0xF6, is
// no letter from A to Z, so its key falls back to the US semicolon's 186. A key without a code
// gives 0.
INSTANTIATE_TEST_SUITE_P(
    Keys, VirtualKeyTest,
    testing::Values(
        KeyCase{"Tab", SDL_SCANCODE_TAB, SDLK_TAB, 9},
        KeyCase{"Space", SDL_SCANCODE_SPACE, SDLK_SPACE, 32},
        KeyCase{"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, 37},
        KeyCase{"Up", SDL_SCANCODE_UP, SDLK_UP, 38},
        KeyCase{"Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, 39},
        KeyCase{"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, 40},
        KeyCase{"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, 13},
        KeyCase{"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 13},
        KeyCase{"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 8},
        KeyCase{"Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, 46},
        KeyCase{"Home", SDL_SCANCODE_HOME, SDLK_HOME, 36},
        KeyCase{"End", SDL_SCANCODE_END, SDLK_END, 35},
        KeyCase{"Up, NumLock on", SDL_SCANCODE_UP, SDLK_UP, 38, true},
        // The keypad goes by its scancode with NumLock on; with it off, the keys that double as
        // navigation keys are those keys, as on Windows. Keypad 0 and 5 keep their codes.
        KeyCase{"keypad 0, NumLock on", SDL_SCANCODE_KP_0, SDLK_KP_0, 96, true},
        KeyCase{"keypad 0, NumLock off", SDL_SCANCODE_KP_0, SDLK_INSERT, 96},
        KeyCase{"keypad 5, NumLock on", SDL_SCANCODE_KP_5, SDLK_KP_5, 101, true},
        KeyCase{"keypad 5, NumLock off", SDL_SCANCODE_KP_5, SDLK_KP_5, 101},
        KeyCase{"keypad 8, NumLock on", SDL_SCANCODE_KP_8, SDLK_KP_8, 104, true},
        KeyCase{"keypad 8, NumLock off", SDL_SCANCODE_KP_8, SDLK_UP, 38},
        KeyCase{"keypad 4, NumLock on", SDL_SCANCODE_KP_4, SDLK_KP_4, 100, true},
        KeyCase{"keypad 4, NumLock off", SDL_SCANCODE_KP_4, SDLK_LEFT, 37},
        KeyCase{"keypad 6, NumLock on", SDL_SCANCODE_KP_6, SDLK_KP_6, 102, true},
        KeyCase{"keypad 6, NumLock off", SDL_SCANCODE_KP_6, SDLK_RIGHT, 39},
        KeyCase{"keypad 2, NumLock on", SDL_SCANCODE_KP_2, SDLK_KP_2, 98, true},
        KeyCase{"keypad 2, NumLock off", SDL_SCANCODE_KP_2, SDLK_DOWN, 40},
        KeyCase{"keypad 7, NumLock off", SDL_SCANCODE_KP_7, SDLK_HOME, 36},
        KeyCase{"keypad 9, NumLock on", SDL_SCANCODE_KP_9, SDLK_KP_9, 105, true},
        KeyCase{"keypad 9, NumLock off", SDL_SCANCODE_KP_9, SDLK_PAGEUP, 33},
        KeyCase{"keypad 1, NumLock off", SDL_SCANCODE_KP_1, SDLK_END, 35},
        KeyCase{"keypad 3, NumLock off", SDL_SCANCODE_KP_3, SDLK_PAGEDOWN, 34},
        KeyCase{"keypad point, NumLock on", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, 110, true},
        KeyCase{"keypad point, NumLock off", SDL_SCANCODE_KP_PERIOD, SDLK_DELETE, 46},
        KeyCase{"keypad plus", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, 107},
        KeyCase{"A", SDL_SCANCODE_A, SDLK_a, 65}, KeyCase{"Z", SDL_SCANCODE_Z, SDLK_z, 90},
        KeyCase{"0", SDL_SCANCODE_0, SDLK_0, 48}, KeyCase{"9", SDL_SCANCODE_9, SDLK_9, 57},
        KeyCase{"F1", SDL_SCANCODE_F1, SDLK_F1, 112}, KeyCase{"F4", SDL_SCANCODE_F4, SDLK_F4, 115},
        KeyCase{"F12", SDL_SCANCODE_F12, SDLK_F12, 123},
        KeyCase{"left Shift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 16},
        KeyCase{"right Shift", SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, 16},
        KeyCase{"left Ctrl", SDL_SCANCODE_LCTRL, SDLK_LCTRL, 17},
        KeyCase{"right Ctrl", SDL_SCANCODE_RCTRL, SDLK_RCTRL, 17},
        KeyCase{"left Alt", SDL_SCANCODE_LALT, SDLK_LALT, 18},
        KeyCase{"right Alt", SDL_SCANCODE_RALT, SDLK_RALT, 18},
        KeyCase{"comma", SDL_SCANCODE_COMMA, SDLK_COMMA, 188},
        KeyCase{"minus", SDL_SCANCODE_MINUS, SDLK_MINUS, 189},
        // Other layouts: the letter the key types, else the US key at the same place.
        KeyCase{"AZERTY A on the Q key", SDL_SCANCODE_Q, SDLK_a, 65},
        KeyCase{"German Z on the Y key", SDL_SCANCODE_Y, SDLK_z, 90},
        KeyCase{"German umlaut o", SDL_SCANCODE_SEMICOLON, 0xF6, 186},
        KeyCase{"AZERTY ampersand on the 1 key", SDL_SCANCODE_1, SDLK_AMPERSAND, 49},
        KeyCase{"a key the console has no code for", SDL_SCANCODE_MUTE, SDLK_MUTE, 0}));

// SDL numbers the keypad's scancodes 1 to 9, then 0, then the point, with Enter just before 1. The
// accepted keys include both ends of that run, so a range that began at 0 would fail here.
TEST(KeypadKeys, AreTheDigitsAndThePointWhoseTextIsDropped) {
  for (SDL_Scancode s : {SDL_SCANCODE_KP_0, SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_5, SDL_SCANCODE_KP_9,
                         SDL_SCANCODE_KP_PERIOD}) {
    EXPECT_TRUE(isKeypadKey(s)) << s;
  }
  // The top-row 0 and the keypad's plus and divide still type their text, so they must not be
  // taken for the keys above.
  for (SDL_Scancode s : {SDL_SCANCODE_0, SDL_SCANCODE_KP_PLUS, SDL_SCANCODE_KP_ENTER,
                         SDL_SCANCODE_KP_DIVIDE, SDL_SCANCODE_A}) {
    EXPECT_FALSE(isKeypadKey(s)) << s;
  }
}

struct CharacterCase {
  const char* what;
  SDL_Keycode key;
  ShiftState modifiers;
  // 0 stands for no character: the key types nothing here, or its text comes another way.
  char expected;
};

class ControlCharacterTest : public testing::TestWithParam<CharacterCase> {};

TEST_P(ControlCharacterTest, TypesWhatWindowsTypes) {
  const CharacterCase& c = GetParam();
  EXPECT_EQ(controlCharacter(c.key, c.modifiers), c.expected) << c.what;
}

// Ctrl with a letter gives the letter's place in the alphabet: V is the 22nd, so 22, and Shift
// held as well changes nothing, so Ctrl+Shift+X is still 24. Alt held with Ctrl gives 0, and so
// does Ctrl with a digit. Enter, Backspace and Escape need no modifier.
INSTANTIATE_TEST_SUITE_P(
    Characters, ControlCharacterTest,
    testing::Values(CharacterCase{"Enter", SDLK_RETURN, {}, 13},
                    CharacterCase{"keypad Enter", SDLK_KP_ENTER, {}, 13},
                    CharacterCase{"Backspace", SDLK_BACKSPACE, {}, 8},
                    CharacterCase{"Escape", SDLK_ESCAPE, {}, 27},
                    CharacterCase{"Ctrl+A", SDLK_a, Shift::Ctrl, 1},
                    CharacterCase{"Ctrl+C", SDLK_c, Shift::Ctrl, 3},
                    CharacterCase{"Ctrl+V", SDLK_v, Shift::Ctrl, 22},
                    CharacterCase{"Ctrl+Shift+X", SDLK_x, Shift::Ctrl | Shift::Shift, 24},
                    CharacterCase{"Ctrl+Alt+A types nothing", SDLK_a, Shift::Ctrl | Shift::Alt, 0},
                    CharacterCase{"a plain letter comes as text input", SDLK_a, {}, 0},
                    CharacterCase{"Tab moves the focus instead", SDLK_TAB, {}, 0},
                    CharacterCase{"Ctrl+1 types nothing", SDLK_1, Shift::Ctrl, 0}));

// The two keys of a pair are tracked apart and held() merges them into one flag; a plain set of
// flags, cleared on any release, would get this sequence wrong.
TEST(ModifierKeys, FollowTheKeyEventsInTheirOrder) {
  ModifierKeys keys;
  EXPECT_EQ(keys.held(), ShiftState());
  keys.keyDown(SDL_SCANCODE_LSHIFT);
  EXPECT_EQ(keys.held(), ShiftState(Shift::Shift));
  keys.keyDown(SDL_SCANCODE_RSHIFT);
  keys.keyUp(SDL_SCANCODE_LSHIFT);
  EXPECT_EQ(keys.held(), ShiftState(Shift::Shift)) << "the right Shift key is still down";
  keys.keyDown(SDL_SCANCODE_RCTRL);
  keys.keyDown(SDL_SCANCODE_LALT);
  keys.keyDown(SDL_SCANCODE_A);
  EXPECT_EQ(keys.held(), Shift::Shift | Shift::Ctrl | Shift::Alt);
  EXPECT_TRUE(keys.altHeld());
  keys.keyUp(SDL_SCANCODE_RSHIFT);
  keys.keyUp(SDL_SCANCODE_LCTRL);  // never pressed: the right one stays down
  EXPECT_EQ(keys.held(), Shift::Ctrl | Shift::Alt);
  keys.keyUp(SDL_SCANCODE_LALT);
  keys.keyUp(SDL_SCANCODE_RCTRL);
  EXPECT_EQ(keys.held(), ShiftState());
  keys.keyDown(SDL_SCANCODE_RALT);
  EXPECT_EQ(keys.held(), ShiftState(Shift::Alt));
}

TEST(MouseButtons, TrackPressesAndReleasesAsShiftFlags) {
  EXPECT_EQ(mouseButton(SDL_BUTTON_LEFT), ui::MouseButton::Left);
  EXPECT_EQ(mouseButton(SDL_BUTTON_RIGHT), ui::MouseButton::Right);
  EXPECT_EQ(mouseButton(SDL_BUTTON_MIDDLE), ui::MouseButton::Middle);
  // The side buttons have no counterpart in ui::MouseButton, so the caller gets an empty optional
  // instead of a wrong button.
  EXPECT_EQ(mouseButton(SDL_BUTTON_X1), std::nullopt);

  MouseButtons buttons;
  EXPECT_FALSE(buttons.any());
  buttons.press(ui::MouseButton::Left);
  buttons.press(ui::MouseButton::Right);
  EXPECT_EQ(buttons.state(), Shift::Left | Shift::Right);
  buttons.release(ui::MouseButton::Left);
  EXPECT_EQ(buttons.state(), ShiftState(Shift::Right));
  EXPECT_TRUE(buttons.any());
  buttons.press(ui::MouseButton::Middle);
  buttons.release(ui::MouseButton::Right);
  EXPECT_EQ(buttons.state(), ShiftState(Shift::Middle));
  buttons.release(ui::MouseButton::Middle);
  EXPECT_FALSE(buttons.any());
}

struct Press {
  ui::MouseButton button;
  ui::Point at;
  // Unsigned 32-bit milliseconds that wrap to 0, so only the difference between two times means
  // anything.
  std::uint32_t timeMs;
};

struct ClickCase {
  const char* what;
  std::vector<Press> presses;
  std::vector<bool> doubles;
};

class DoubleClickTest : public testing::TestWithParam<ClickCase> {};

TEST_P(DoubleClickTest, CountsLikeWindows) {
  const ClickCase& c = GetParam();
  DoubleClickCounter counter(500);
  std::vector<bool> doubles;
  for (const Press& p : c.presses) doubles.push_back(counter.press(p.button, p.at, p.timeMs));
  EXPECT_EQ(doubles, c.doubles) << c.what;
}

constexpr auto L = ui::MouseButton::Left;
constexpr auto R = ui::MouseButton::Right;
constexpr auto M = ui::MouseButton::Middle;

// The limits are inclusive: a gap of 1500 - 1000 = 500 ms pairs and 501 does not. Distance is
// taken on each axis by itself, since (14, 6) is 4 from (10, 10) both ways and pairs, though more
// than 5 in a straight line. A completed pair is used up, so four quick presses give false, true,
// false, true. Across the wrap, 0x50 - 0xFFFFFF00 is 0x150 in unsigned arithmetic, which is 336 ms
// and within the limit.
INSTANTIATE_TEST_SUITE_P(
    Presses, DoubleClickTest,
    testing::Values(
        ClickCase{"two quick presses", {{L, {10, 10}, 1000}, {L, {10, 10}, 1300}}, {false, true}},
        ClickCase{
            "at the double-click time", {{L, {10, 10}, 1000}, {L, {10, 10}, 1500}}, {false, true}},
        ClickCase{"too slow", {{L, {10, 10}, 1000}, {L, {10, 10}, 1501}}, {false, false}},
        ClickCase{"4 pixels away", {{L, {10, 10}, 0}, {L, {14, 6}, 100}}, {false, true}},
        ClickCase{"5 pixels away", {{L, {10, 10}, 0}, {L, {15, 10}, 100}}, {false, false}},
        ClickCase{"another button", {{L, {10, 10}, 0}, {R, {10, 10}, 100}}, {false, false}},
        ClickCase{"the right button twice", {{R, {3, 3}, 0}, {R, {3, 3}, 100}}, {false, true}},
        ClickCase{"the middle button twice", {{M, {3, 3}, 0}, {M, {3, 3}, 100}}, {false, true}},
        ClickCase{"a right press between breaks the pair",
                  {{L, {3, 3}, 0}, {R, {3, 3}, 100}, {L, {3, 3}, 200}},
                  {false, false, false}},
        ClickCase{"a third press starts anew",
                  {{L, {1, 1}, 0}, {L, {1, 1}, 100}, {L, {1, 1}, 200}, {L, {1, 1}, 300}},
                  {false, true, false, true}},
        ClickCase{"a slow press is the first of the next pair",
                  {{L, {1, 1}, 0}, {L, {1, 1}, 900}, {L, {1, 1}, 1000}},
                  {false, false, true}},
        ClickCase{"across the timestamp wrap",
                  {{L, {1, 1}, 0xFFFFFF00u}, {L, {1, 1}, 0x50u}},
                  {false, true}}));

TEST(DoubleClickCounter, APressInAnotherWindowBreaksTheCount) {
  DoubleClickCounter counter;
  EXPECT_FALSE(counter.press(L, {5, 5}, 0));
  // The counter is told of no window, so a press elsewhere is stood for by this call, which
  // forgets the press at 0. Without it the press at 100 would pair; with it that press is a first
  // one, and the one at 200 completes the pair.
  counter.reset();
  EXPECT_FALSE(counter.press(L, {5, 5}, 100));
  EXPECT_TRUE(counter.press(L, {5, 5}, 200));
}

}  // namespace
}  // namespace sdl
