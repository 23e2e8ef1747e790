// Focus, exit, key preview, typing with selection and clipboard, Tab order, button keys.
#include <gtest/gtest.h>

#include "base/errors.h"
#include "base/virtual_keys.h"
#include "event_log.h"

namespace {

namespace vk = base::vk;

using ui::MouseButton;
using ui::Shift;
using ui::ShiftState;

// Sends keys, characters and mouse presses through the application to a form and checks focus,
// text, caret and the events logged. A test starts with two edit boxes, a panel and two push
// buttons, none of them focused; the members are created in declaration order, which Tab follows
// when no order is set. Scan is taken out of the Tab order. Handlers append to one shared log and
// takeLog() empties it, so a check covers only what came since the last one. A handler assigned in
// a test replaces the logging one set here.
class Keyboard : public ui_test::ToolkitFixture, public testing::Test {
 protected:
  Keyboard()
      : first(form.add<ui::EditBox>("First")),
        second(form.add<ui::EditBox>("Second")),
        panel(form.add<ui::Panel>("Panel")),
        ok(form.add<ui::PushButton>("Ok")),
        scan(form.add<ui::PushButton>("Scan")) {
    first.setBounds({10, 10, 80, 20});
    second.setBounds({10, 40, 80, 20});
    panel.setBounds({100, 10, 40, 20});
    ok.setBounds({100, 40, 60, 20});
    scan.setBounds({100, 70, 60, 20});
    scan.setTabStop(false);
    watchKeys(first);
    watchKeys(second);
    ok.OnClick = [this](ui::Control&) { log.push_back("Ok.Click"); };
    scan.OnClick = [this](ui::Control&) { log.push_back("Scan.Click"); };
  }

  // The left button counts as held while it goes down and no longer when it comes up, hence the
  // empty state in the second call.
  void press(ui::Point at) {
    app.mouseDown(form, MouseButton::Left, Shift::Left, at);
    app.mouseUp(form, MouseButton::Left, {}, at);
  }
  // Sends characters only, without key-downs, so typed text leaves no KeyDown entries in the log.
  void type(const std::string& text) {
    for (const char c : text) app.character(form, c);
  }

  ui::EditBox& first;
  ui::EditBox& second;
  ui::Panel& panel;
  ui::PushButton& ok;
  ui::PushButton& scan;
};

TEST_F(Keyboard, AnEditBoxTakesTheFocusWhenPressedAndRaisesExitWhenItLosesIt) {
  press({20, 20});
  EXPECT_EQ(form.focused(), &first);
  press({120, 20});  // a panel never takes the focus
  EXPECT_EQ(form.focused(), &first);
  // The focus has not left the first box yet, so there is no exit to log.
  EXPECT_TRUE(takeLog().empty());
  press({20, 50});
  EXPECT_EQ(form.focused(), &second);
  EXPECT_EQ(takeLog(), std::vector<std::string>{"First.Exit"});
}

TEST_F(Keyboard, HidingOrDisablingTheFocusedEditBoxRaisesExit) {
  press({20, 20});
  first.setVisible(false);
  // The focus goes to nothing, not on to the next control.
  EXPECT_EQ(form.focused(), nullptr);
  EXPECT_EQ(takeLog(), std::vector<std::string>{"First.Exit"});
  first.setVisible(true);
  // Hiding took the focus away, so the box is pressed again to have it when it is disabled.
  press({20, 20});
  first.setEnabled(false);
  EXPECT_EQ(takeLog(), std::vector<std::string>{"First.Exit"});
  second.setVisible(false);  // not focused: nothing
  EXPECT_TRUE(takeLog().empty());
}

// Hiding the box from its own key-press handler runs its exit handler inside that one, and the
// exit handler's error ends both: one report, the rest of the key-press handler does not run.
TEST_F(Keyboard, AnErrorInExitRaisedByAKeyPressHandlerEndsThatHandler) {
  press({20, 20});
  // This replaces the logging handler, and OnExit is replaced below, so the log stays empty unless
  // "after hide" is reached.
  first.OnKeyPress = [this](ui::Control&, char& key) {
    if (key != 13) return;
    first.setVisible(false);
    log.push_back("after hide");
  };
  first.OnExit = [](ui::Control&) { throw base::ConversionError("x"); };
  app.character(form, 13);
  EXPECT_TRUE(takeLog().empty());
  // The application catches the error and hands it to the host, so character() returns normally.
  ASSERT_EQ(host.errorReports().size(), 1u);
  EXPECT_EQ(host.errorReports()[0].message, "'x' is not a valid number");
  // The box counts as hidden before its exit handler runs, and the error does not undo that.
  EXPECT_FALSE(first.visible());
}

TEST_F(Keyboard, OnlyVisibleEnabledControlsTakeTheFocusEvenOnAHiddenForm) {
  second.setVisible(false);
  // A request for a control that cannot take the focus is ignored without an error.
  form.setFocus(&second);
  EXPECT_EQ(form.focused(), nullptr);
  // A second form that is never shown; its controls can be focused all the same, each form keeping
  // a focus of its own.
  ui::Form dialog(app, "Optionen");
  ui::EditBox& edit = dialog.add<ui::EditBox>("Edit1");
  dialog.setFocus(&edit);
  EXPECT_EQ(dialog.focused(), &edit);
  form.setFocus(&edit);  // not on this form
  EXPECT_EQ(form.focused(), nullptr);
}

TEST_F(Keyboard, KeyPreviewShowsTheFormEveryKeyFirst) {
  watchFormKeys();
  form.setKeyPreview(true);
  press({20, 20});
  app.keyDown(form, vk::Left, Shift::Ctrl);
  app.character(form, 'a');
  // 37 is the code of vk::Left. Key-down and character each pass the form first and then the box,
  // and the character is inserted after both handlers.
  EXPECT_EQ(takeLog(),
            (std::vector<std::string>{"Form.KeyDown(37,[Ctrl])", "First.KeyDown(37,[Ctrl])",
                                      "Form.KeyPress(a)", "First.KeyPress(a)"}));
  EXPECT_EQ(first.caption(), "a");
}

TEST_F(Keyboard, AKeyZeroedByTheFormGoesNoFurther) {
  form.setKeyPreview(true);
  // The key is passed by reference, and zero marks it as used up, so the box neither logs nor
  // handles it.
  form.OnKeyDown = [this](ui::Control&, std::uint16_t& key, ui::ShiftState) {
    log.push_back("Form.KeyDown");
    key = 0;
  };
  form.OnKeyPress = [](ui::Control&, char& key) { key = key == 'x' ? 0 : key; };
  press({20, 20});
  app.keyDown(form, vk::Left, {});
  // Both x are dropped by the form and only y reaches the box, which gives one log entry and the
  // text "y".
  type("xyx");
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"Form.KeyDown", "First.KeyPress(y)"}));
  EXPECT_EQ(first.caption(), "y");
}

TEST_F(Keyboard, WithoutKeyPreviewTheFormSeesOnlyKeysNoControlTakes) {
  watchFormKeys();
  // Nothing has the focus yet, so the form itself receives the key. After the press the box takes
  // the same key and the form no longer sees it.
  app.keyDown(form, vk::Space, {});
  press({20, 20});
  app.keyDown(form, vk::Space, {});
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"Form.KeyDown(32,[])", "First.KeyDown(32,[])"}));
}

TEST_F(Keyboard, AKeyPressHandlerMayReplaceOrSwallowTheCharacter) {
  press({20, 20});
  // Runs before the insertion, so what it leaves in key is what gets typed: "1.5q" becomes "1,5".
  first.OnKeyPress = [](ui::Control&, char& key) {
    if (key == '.') key = ',';
    if (key == 'q') key = 0;
  };
  type("1.5q");
  EXPECT_EQ(first.caption(), "1,5");
}

// One editing case: the text to start from, the keys to send, and the state expected afterwards.
struct Editing {
  const char* name;
  std::string start;
  std::function<void(ui::Application&, ui::Form&)> keys;
  std::string text;
  // The end of the selection that stays put, counted in characters from the start, while caret is
  // the end that moves. Equal values mean no selection; the caret may come first, as with anchor 2
  // and caret 0 after Shift+Home.
  int anchor;
  int caret;
  std::string clipboard;
};

// GoogleTest finds this by argument type and prints the case's name instead of its raw bytes.
void PrintTo(const Editing& e, std::ostream* os) {
  *os << e.name;
}

// Keyboard already brings testing::Test, so only the parameter interface is added; a second Test
// base would be ambiguous.
class Typing : public Keyboard, public testing::WithParamInterface<Editing> {};

// Builds the input of a case. The lists are captured by value because the function runs long after
// this one has returned. All key-downs go out before the first character, so a case cannot mix the
// two.
auto keys(std::vector<std::pair<std::uint16_t, ShiftState>> pressed, std::string typed = "") {
  return [pressed, typed](ui::Application& app, ui::Form& form) {
    for (const auto& [key, shift] : pressed) app.keyDown(form, key, shift);
    for (const char c : typed) app.character(form, c);
  };
}

TEST_P(Typing, EditsTheText) {
  const Editing& e = GetParam();
  // A known content, so that cases without copy or cut can show that they leave the clipboard
  // alone.
  host.setClipboard("clip");
  first.setCaption(e.start);
  form.setFocus(&first);
  // Puts the caret at the end explicitly, since a caption set from code leaves it at 0.
  first.select(static_cast<int>(e.start.size()), static_cast<int>(e.start.size()));
  e.keys(app, form);
  EXPECT_EQ(first.caption(), e.text);
  EXPECT_EQ(first.anchor(), e.anchor);
  EXPECT_EQ(first.caret(), e.caret);
  EXPECT_EQ(host.clipboard(), e.clipboard);
}

const ShiftState NoKeys;
const ShiftState Shifted = Shift::Shift;

// In "100,000" the caret starts at 7; three Shift+Left bring it to 4 with the anchor at 7, so "5"
// replaces "000" and both end at 5. The characters 0x01, 0x03, 0x16 and 0x18 are what Ctrl+A, C, V
// and X send. "\x01" is a literal apart from "99" because the escape would take in the digits. The
// last argument turns the names into test names, which must be unique and hold only letters and
// digits here.
INSTANTIATE_TEST_SUITE_P(
    Edit, Typing,
    testing::Values(
        Editing{"TypedCharactersGoInAtTheCaret", "", keys({}, "128,5"), "128,5", 5, 5, "clip"},
        Editing{"BackspaceRemovesBeforeTheCaret", "123", keys({}, "\b\b"), "1", 1, 1, "clip"},
        Editing{"BackspaceAtTheStartDoesNothing", "12", keys({{vk::Home, NoKeys}}, "\b"), "12", 0,
                0, "clip"},
        Editing{"DeleteRemovesAfterTheCaret", "123",
                keys({{vk::Home, NoKeys}, {vk::Delete, NoKeys}}), "23", 0, 0, "clip"},
        Editing{"LeftAndRightMoveTheCaret", "123",
                keys({{vk::Left, NoKeys}, {vk::Left, NoKeys}, {vk::Right, NoKeys}}, "x"), "12x3", 3,
                3, "clip"},
        Editing{"ShiftExtendsTheSelectionAndTypingReplacesIt", "100,000",
                keys({{vk::Left, Shifted}, {vk::Left, Shifted}, {vk::Left, Shifted}}, "5"), "100,5",
                5, 5, "clip"},
        Editing{"ShiftHomeSelectsToTheStart", "abc",
                keys({{vk::Left, NoKeys}, {vk::Home, Shifted}}), "abc", 2, 0, "clip"},
        Editing{"LeftCollapsesASelectionToItsStart", "abcd",
                keys({{vk::Left, Shifted}, {vk::Left, Shifted}, {vk::Left, NoKeys}}), "abcd", 2, 2,
                "clip"},
        Editing{"SelectAllThenTypeReplacesEverything", "100,000",
                keys({},
                     "\x01"
                     "99"),
                "99", 2, 2, "clip"},
        Editing{"CopyPutsTheSelectionOnTheClipboard", "12,5",
                keys({{vk::Home, NoKeys}, {vk::End, Shifted}}, "\x03"), "12,5", 0, 4, "12,5"},
        Editing{"CutTakesTheSelectionOut", "12,5",
                keys({{vk::Left, Shifted}, {vk::Left, Shifted}}, "\x18"), "12", 2, 2, ",5"},
        Editing{"PasteReplacesTheSelection", "abc", keys({{vk::Left, Shifted}}, "\x16"), "abclip",
                6, 6, "clip"},
        Editing{"ControlCharactersOtherwiseTypeNothing", "ab", keys({}, "\r\x1b"), "ab", 2, 2,
                "clip"}),
    [](const testing::TestParamInfo<Editing>& param) { return std::string(param.param.name); });

TEST_F(Keyboard, ReadOnlyBoxesCopyButDoNotChange) {
  first.setCaption("42");
  first.setReadOnly(true);
  form.setFocus(&first);
  first.selectAll();
  // Copy, a digit, Backspace and Cut in turn. The first literal is kept apart because "\x037"
  // would be read as a single escape.
  type(
      "\x03"
      "7\b\x18");
  app.keyDown(form, vk::Delete, {});
  EXPECT_EQ(first.caption(), "42");
  EXPECT_EQ(host.clipboard(), "42");
}

TEST_F(Keyboard, TabMovesTheFocusInTheTabOrderSkippingWhatCannotTakeIt) {
  ui::EditBox& hidden = form.add<ui::EditBox>("Hidden");
  hidden.setVisible(false);
  ui::EditBox& disabled = form.add<ui::EditBox>("Disabled");
  disabled.setEnabled(false);
  // Differs from the creation order on purpose. Hidden, Scan and Disabled stand between the
  // others, so each must be stepped over.
  form.setTabOrder({&second, &hidden, &scan, &disabled, &ok, &first});
  // With nothing focused, Tab starts at the first control that can take the focus.
  app.keyDown(form, vk::Tab, {});
  EXPECT_EQ(form.focused(), &second);
  app.keyDown(form, vk::Tab, {});
  EXPECT_EQ(form.focused(), &ok);
  app.keyDown(form, vk::Tab, {});
  EXPECT_EQ(form.focused(), &first);
  app.keyDown(form, vk::Tab, {});
  EXPECT_EQ(form.focused(), &second);
  // Goes backwards past the start of the order and wraps to its last entry.
  app.keyDown(form, vk::Tab, Shift::Shift);
  EXPECT_EQ(form.focused(), &first);
  app.keyDown(form, vk::Tab, Shift::Ctrl);  // Ctrl+Tab is the form's key, not a focus move
  EXPECT_EQ(form.focused(), &first);
  // Exits are logged for the two edit boxes only, so leaving Ok adds nothing. A Tab that moves the
  // focus raises no KeyDown, whereas Ctrl+Tab reaches the box as an ordinary key.
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"Second.Exit", "First.Exit", "Second.Exit",
                                                 "First.KeyDown(9,[Ctrl])"}));
}

TEST_F(Keyboard, WithoutATabOrderTabFollowsTheCreationOrderIntoContainers) {
  // Created last, yet it comes at the panel's place between Second and Ok, because the walk enters
  // a container before it goes on.
  ui::EditBox& inner = panel.add<ui::EditBox>("Inner");
  app.keyDown(form, vk::Tab, {});
  EXPECT_EQ(form.focused(), &first);
  app.keyDown(form, vk::Tab, {});
  EXPECT_EQ(form.focused(), &second);
  app.keyDown(form, vk::Tab, {});
  EXPECT_EQ(form.focused(), &inner);
  app.keyDown(form, vk::Tab, {});
  EXPECT_EQ(form.focused(), &ok);
  app.keyDown(form, vk::Tab, {});
  // Scan is no tab stop, so the walk wraps from Ok to the first box.
  EXPECT_EQ(form.focused(), &first);
}

TEST_F(Keyboard, PushButtonsTakeTheFocusWhenPressedUnlessOutOfTheTabOrder) {
  press({20, 20});
  // Clicks Scan, which leaves the focus where it is because it is no tab stop.
  press({120, 80});
  EXPECT_EQ(form.focused(), &first);
  press({120, 50});
  EXPECT_EQ(form.focused(), &ok);
  // The exit comes before Ok's click: the focus moves when the button goes down, and the click
  // follows when it is released.
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"Scan.Click", "First.Exit", "Ok.Click"}));
}

// A right press focuses an edit box but leaves its caret; a push button it leaves alone.
TEST_F(Keyboard, ARightPressFocusesOnlyAnEditBoxAndPlacesNoCaret) {
  first.setCaption("12");
  // Column 85 is inside the box but past its text, so a left press there would put the caret at 2,
  // as the last check shows.
  app.mouseDown(form, MouseButton::Right, Shift::Right, {85, 20});
  app.mouseUp(form, MouseButton::Right, {}, {85, 20});
  EXPECT_EQ(form.focused(), &first);
  EXPECT_EQ(first.caret(), 0);
  app.mouseDown(form, MouseButton::Right, Shift::Right, {120, 50});
  app.mouseUp(form, MouseButton::Right, {}, {120, 50});
  EXPECT_EQ(form.focused(), &first);
  press({85, 20});
  EXPECT_EQ(first.caret(), 2);
}

TEST_F(Keyboard, SpaceAndEnterClickTheFocusedPushButton) {
  form.setFocus(&ok);
  app.keyDown(form, vk::Space, {});
  // 13 is Enter, the same value as the carriage return character. The letter after it clicks
  // nothing, so three keys give two clicks.
  app.keyDown(form, 13, {});
  app.keyDown(form, 'A', {});
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"Ok.Click", "Ok.Click"}));
}

TEST_F(Keyboard, AnUpDownStepsByTheHalfPressedWithinItsRange) {
  ui::UpDown& upDown = form.add<ui::UpDown>("Increment");
  // The box spans rows 10 to 33, so its halves meet at 22: row 12 steps up and row 30 steps down.
  upDown.setBounds({170, 10, 16, 24});
  upDown.setRange(1, 10);
  upDown.setPosition(9);
  upDown.OnChange = [this](ui::Control&, ui::UpDownDirection d) {
    log.push_back(d == ui::UpDownDirection::Up ? "Up" : "Down");
  };
  upDown.OnMouseDown = [this](ui::Control&, MouseButton, ShiftState, int, int) {
    log.push_back("MouseDown");
  };
  press({175, 12});
  press({175, 12});  // at the maximum: no change, no event
  EXPECT_EQ(upDown.position(), 10);
  press({175, 30});
  EXPECT_EQ(upDown.position(), 9);
  app.mouseDown(form, MouseButton::Right, Shift::Right, {175, 30});  // only the left one steps
  app.mouseUp(form, MouseButton::Right, {}, {175, 30});
  EXPECT_EQ(upDown.position(), 9);
  // MouseDown comes for each of the four presses and ahead of the step. The second press is held
  // at 10 and the fourth uses the right button, so neither adds a change.
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"MouseDown", "Up", "MouseDown", "MouseDown",
                                                 "Down", "MouseDown"}));
}

TEST_F(Keyboard, TheFocusedUpDownStepsWithTheArrowKeys) {
  ui::UpDown& upDown = form.add<ui::UpDown>("Increment");
  upDown.setRange(1, 10);
  upDown.setPosition(5);
  form.setFocus(&upDown);
  app.keyDown(form, vk::Up, {});
  app.keyDown(form, vk::Up, {});
  app.keyDown(form, vk::Down, {});
  app.keyDown(form, vk::Right, {});
  // Up twice and Down once take 5 to 7 and back to 6; the Right key does not step.
  EXPECT_EQ(upDown.position(), 6);
}

}  // namespace
