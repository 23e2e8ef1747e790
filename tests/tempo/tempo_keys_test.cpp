// The keyboard in the whole console: the keys that switch the keyboard's deck and colour the
// focus bars, the keys that step its pitch and are heard at once, Space pausing it, every key
// ignored while the BPM editor is open, and the key reaching the focused control afterwards.
#include <gtest/gtest.h>

#include <string>

#include "base/virtual_keys.h"
#include "deck/deck_state.h"
#include "deck/palette.h"
#include "support/case_name.h"
#include "tempo/pitch_mapping.h"
#include "tempo_console.h"

namespace tempo_test {
namespace {

namespace vk = base::vk;
using ui::Shift;
using ui::ShiftState;

constexpr std::int64_t StepUp = 65569;    // position 250 at range 6 and increment 5
constexpr std::int64_t StepDown = 65503;  // position -250
const std::string Pause1 = R"({"player":1,"command":40046,"lparam":0})";
const std::string Pause2 = R"({"player":2,"command":40046,"lparam":0})";

struct KeyCase {
  const char* name;
  std::uint16_t key;
  ShiftState keys;  // the modifier keys are not looked at
};

const KeyCase switchCases[] = {
    {"tab", vk::Tab, {}},          {"ctrl_tab", vk::Tab, Shift::Ctrl},
    {"keypad_0", vk::Numpad0, {}}, {"left", vk::Left, {}},
    {"right", vk::Right, {}},      {"shift_right", vk::Right, Shift::Shift},
};

class SwitchKey : public TempoConsole, public ::testing::WithParamInterface<KeyCase> {
 protected:
  void press() { console.key(GetParam().key, GetParam().keys); }
};

TEST_P(SwitchKey, OnePressMovesTheStepsToDeck2AndASecondBackToDeck1) {
  press();
  EXPECT_EQ(form.tag(), 1);
  console.key(vk::Up);
  console.key(vk::Down);
  EXPECT_EQ(rates(), (std::vector<Rate>{{1, 65536}, {1, StepUp}, {1, StepUp}, {1, 65536}}));
  press();
  EXPECT_EQ(form.tag(), 0);
  console.key(vk::Up);
  EXPECT_EQ(rates().back(), (Rate{0, StepUp}));
  EXPECT_EQ(deck2().pitchKnob.tag(), 0);
  EXPECT_EQ(deck1().pitchKnob.tag(), 250);
}

// The bar over the keyboard's deck is dark, the other light.
TEST_P(SwitchKey, ColoursTheFocusBars) {
  press();
  EXPECT_EQ(form.Focus_Zeiger1.color(), palette::OtherDeckBar);
  EXPECT_EQ(form.Focus_Zeiger2.color(), palette::KeyboardDeckBar);
  press();
  EXPECT_EQ(form.Focus_Zeiger1.color(), palette::KeyboardDeckBar);
  EXPECT_EQ(form.Focus_Zeiger2.color(), palette::OtherDeckBar);
}

INSTANTIATE_TEST_SUITE_P(Keys, SwitchKey, ::testing::ValuesIn(switchCases),
                         test_support::CaseName{});

using Keyboard = TempoConsole;

TEST_F(Keyboard, BeforeTheFirstSwitchTheBarsKeepTheLayoutsColours) {
  console.key(vk::Up);
  console.key(vk::Space);
  EXPECT_EQ(form.Focus_Zeiger1.color(), ui::colors::Black);
  EXPECT_EQ(form.Focus_Zeiger2.color(), palette::OtherDeckBar);
}

struct StepKeyCase {
  const char* name;
  std::uint16_t key;
  ShiftState keys;
  std::int32_t position;
  std::int64_t ratio;
};

const StepKeyCase stepKeyCases[] = {
    {"up", vk::Up, {}, 250, StepUp},
    {"keypad_5", vk::Numpad5, {}, 250, StepUp},
    {"ctrl_up", vk::Up, Shift::Ctrl, 250, StepUp},
    {"down", vk::Down, {}, -250, StepDown},
    {"keypad_2", vk::Numpad2, {}, -250, StepDown},
    {"alt_down", vk::Down, Shift::Alt, -250, StepDown},
};

class StepKey : public TempoConsole, public ::testing::WithParamInterface<StepKeyCase> {};

// The right press on the keyboard deck's button, then its new rate at once: a key step is
// heard without waiting for a release.
TEST_P(StepKey, StepsTheKeyboardsDeckAndSendsTheNewRateAtOnce) {
  const StepKeyCase& c = GetParam();
  console.key(c.key, c.keys);
  EXPECT_EQ(rates(), (std::vector<Rate>{{0, 65536}, {0, c.ratio}}));
  EXPECT_EQ(deck1().pitchKnob.tag(), c.position);
  EXPECT_EQ(deck1().pitchRatio, c.ratio);
  EXPECT_EQ(deck1().pitchKnob.top(), tempo::CentreTop);
}

INSTANTIATE_TEST_SUITE_P(Keys, StepKey, ::testing::ValuesIn(stepKeyCases),
                         test_support::CaseName{});

TEST_F(Keyboard, AStepRunsTheFollow) {
  lock(deck2());
  console.key(vk::Up);
  // 100 x 65536 / 65569.
  EXPECT_EQ(deck1().bpm.caption(), "99,950");
}

// A key step is the right press of the button: the hover rule makes it HoverControl.
TEST_F(Keyboard, AStepMovesTheHoverToTheSteppedButton) {
  console.moveOver(form.PlayButton1);
  ASSERT_EQ(console.state().HoverControl, &form.PlayButton1);
  console.key(vk::Tab);
  console.key(vk::Down);
  EXPECT_EQ(console.state().HoverControl, &form.D2_slower_button);
}

TEST_F(Keyboard, SpacePausesTheKeyboardsDeck) {
  console.key(vk::Space);
  EXPECT_EQ(playerCommands(1), (std::vector<std::string>{Pause1}));
  EXPECT_EQ(form.Pause_button1.tag(), 1);
  EXPECT_TRUE(form.Pause_blinken.enabled());
  console.key(vk::Tab);
  console.key(vk::Space);
  EXPECT_EQ(playerCommands(2), (std::vector<std::string>{Pause2}));
  EXPECT_EQ(form.Pause_button2.tag(), 1);
  console.key(vk::Tab);
  console.key(vk::Space);
  EXPECT_EQ(playerCommands(1), (std::vector<std::string>{Pause1, Pause1}));
  EXPECT_EQ(form.Pause_button1.tag(), 0);
  EXPECT_TRUE(rates().empty());
}

TEST_F(Keyboard, OtherKeysDoNothing) {
  constexpr std::uint16_t Numpad4 = vk::Numpad0 + 4, Numpad6 = vk::Numpad0 + 6,
                          Numpad8 = vk::Numpad0 + 8, LetterA = 'A';
  for (const std::uint16_t key :
       {vk::Return, vk::Escape, vk::Home, vk::F1, Numpad4, Numpad6, Numpad8, LetterA})
    console.key(key);
  EXPECT_TRUE(rates().empty());
  EXPECT_EQ(form.tag(), 0);
  EXPECT_TRUE(playerCommands(1).empty());
  EXPECT_EQ(form.Focus_Zeiger1.color(), ui::colors::Black);
}

// The editor open (and not yet clicked into) holds back every key of the keyboard control.
TEST_F(Keyboard, TheOpenBpmEditorBlocksEveryKey) {
  console.rightPress(deck1().bpm);
  ASSERT_TRUE(form.BPM_Edit.visible());
  for (const std::uint16_t key : {vk::Tab, vk::Numpad0, vk::Left, vk::Right, vk::Up, vk::Numpad5,
                                  vk::Down, vk::Numpad2, vk::Space})
    console.key(key);
  EXPECT_TRUE(rates().empty());
  EXPECT_EQ(form.tag(), 0);
  EXPECT_EQ(form.Focus_Zeiger1.color(), ui::colors::Black);
  EXPECT_TRUE(playerCommands(1).empty());
  EXPECT_EQ(form.Pause_button1.tag(), 0);
}

// Form1 sees the key first and passes it on: in the focused editor Left moves the caret.
TEST_F(Keyboard, TheKeyThenReachesTheFocusedControl) {
  console.rightPress(deck1().bpm);
  console.click(form.BPM_Edit);
  console.type(1);  // Ctrl+A
  console.type('1');
  console.type('2');
  console.key(vk::Left);
  console.type('3');
  EXPECT_EQ(form.BPM_Edit.caption(), "132");
  EXPECT_EQ(form.tag(), 0);
  console.type(13);  // Enter
  EXPECT_EQ(deck1().bpm.caption(), "132,000");
  console.key(vk::Right);
  EXPECT_EQ(form.tag(), 1);
}

}  // namespace
}  // namespace tempo_test
