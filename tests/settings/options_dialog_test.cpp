// The options dialog on the two-deck console: its layout and tab order, FormCreate's checks, the
// arrows with their hidden positions, OK, Cancel and the close box, and OK's refusals; driven
// by mouse and key events at the dialog's own coordinates.
#include "settings/options_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/virtual_keys.h"
#include "deck/deck_state.h"
#include "support/console/console_fixture.h"
#include "support/toolkit/golden.h"
#include "support/toolkit/headless_fonts.h"
#include "ui/form.h"

namespace console_test {
namespace {

namespace vk = base::vk;
using ui::UpDownDirection;
// Runs the options dialog inside a whole simulated console and reads back what a user would
// notice: field texts, visibility, hints and error reports, and with them the deck state. The
// fixture opens the dialog by a click, and its helpers turn arrow presses, typing and button
// clicks into events. Range and factor live as texts in their fields until OK stores both in the
// deck state, while the increment is held by the dialog itself. The creation tests at the end
// build the dialog without the console, because they need settings in place before it exists.
constexpr UpDownDirection Up = UpDownDirection::Up;
constexpr UpDownDirection Down = UpDownDirection::Down;
constexpr char SelectAll = 1;  // Ctrl+A typed
constexpr char Backspace = 8;

// The constructor opens the dialog, so each test body, in the derived fixtures too, starts with it
// on screen and the settings at their defaults.
class OptionsDialog : public ::testing::Test {
 protected:
  OptionsDialog() { openOptions(); }

  void openOptions() {
    console.click(console.form().Options_Panel);
    console.tick(600);  // the next click is none's second
  }

  // A press and release on one of an up-down's arrows, at the dialog's coordinates.
  void pressArrow(const ui::UpDown& arrows, UpDownDirection direction, int times = 1) {
    // An arrow control's own bounds are relative to its group box, while events take the dialog's
    // coordinates, hence `boundsInForm`.
    const ui::Rect r = arrows.boundsInForm();
    const int x = r.left + r.width / 2;
    // The upper half of the control is the up arrow, the lower half the down arrow. With a height
    // of 24 the press lands 6 or 18 pixels below the top, the middle of each half.
    const int y = direction == Up ? r.top + r.height / 4 : r.top + r.height * 3 / 4;
    for (int press = 0; press < times; ++press) {
      console.press(dialog, x, y);
      console.release(dialog, x, y);
    }
    console.tick(600);
  }

  // Clicks into the field, selects and deletes its text and types the new one.
  void typeInto(ui::EditBox& field, const std::string& text) {
    console.click(field);
    // The braces matter: they build a string of the two control characters, where parentheses
    // would be read as a count and a character and give a single Backspace. Selecting and deleting
    // first makes the new text replace the old one, and an empty `text` leaves the field empty.
    console.type(dialog, std::string{SelectAll, Backspace} + text);
    console.tick(600);
  }

  void clickButton(ui::PushButton& button) {
    console.click(button);
    console.tick(600);
  }

  // Reports add up over a test and aren't cleared by reading them, so a test with several OK
  // presses has to compare counts.
  const std::vector<toolkit_test::ErrorReport>& reports() { return console.host().errorReports(); }

  // Must stay the first member: `dialog` and `state` are references taken from it, and members are
  // initialised in the order they are declared.
  TwoDeckConsole console;
  settings::TOptionen& dialog = console.console().optionen();
  deck::DeckState& state = console.state();
};

// After start, before any press.
TEST_F(OptionsDialog, StartsWithTheDefaultsShown) {
  EXPECT_TRUE(dialog.visible());
  EXPECT_EQ(dialog.Edit1.caption(), "6");
  EXPECT_EQ(dialog.Edit2.caption(), "1,05");
  EXPECT_EQ(dialog.Pitch_Increment.caption(), "5");
  EXPECT_EQ(state.PitchRange, 6);
  EXPECT_EQ(state.SpeedFactor, 1.05);
  // The increment is asked of the dialog; range and factor are read from the deck state.
  EXPECT_EQ(dialog.increment(), 5);
}

// `bounds` are left, top, width and height relative to `parent`, which is given by name;
// "Optionen" is the dialog itself.
struct Placed {
  const char* name;
  const char* parent;
  ui::Rect bounds;
  const char* caption;
};

// The dialog's bounds leave out the frame and caption: 266 - 258 gives 8 pixels of width for them,
// 304 - 277 gives 27 of height.
TEST_F(OptionsDialog, IsLaidOutAsItsTableGives) {
  EXPECT_EQ(dialog.caption(), "Options");
  EXPECT_EQ(dialog.border(), ui::BorderStyle::Sizeable);
  // 266 x 304 with the classic sizeable frame and caption.
  EXPECT_EQ(dialog.bounds(), (ui::Rect{362, 121, 258, 277}));
  EXPECT_FALSE(dialog.centred());
  const std::vector<Placed> table{
      {"GroupBox1", "Optionen", {9, 9, 238, 64}, "Range of Pitch"},
      {"Label1", "GroupBox1", {60, 28, 109, 16}, "Range (Halftones)"},
      {"Edit1", "GroupBox1", {176, 25, 25, 24}, "6"},
      {"UpDown1", "GroupBox1", {201, 25, 16, 24}, ""},
      {"GroupBox2", "Optionen", {9, 80, 238, 57}, "Speed of Fast Forward/Rewind"},
      {"Label2", "GroupBox2", {70, 26, 89, 16}, "Speedfactor   x"},
      {"Edit2", "GroupBox2", {167, 25, 34, 24}, "1,05"},
      {"UpDown2", "GroupBox2", {201, 25, 16, 24}, ""},
      {"GroupBox3", "Optionen", {9, 152, 238, 57}, "Increment of Pitch-Change by Key"},
      {"Label3", "GroupBox3", {73, 26, 86, 16}, "Increment in %"},
      {"Pitch_Increment", "GroupBox3", {167, 25, 34, 24}, "5"},
      {"UpDown_Increment", "GroupBox3", {201, 25, 16, 24}, ""},
      {"OK_Button", "Optionen", {25, 225, 88, 32}, "OK"},
      {"Exit_Button", "Optionen", {144, 225, 89, 32}, "Cancel"},
  };
  const ui::Font font{.typeface = {.name = "MS Sans Serif", .height = 13}};
  EXPECT_EQ(dialog.font(), font);
  for (const Placed& row : table) {
    const ui::Control* control = dialog.find(row.name);
    // This has to be an ASSERT, since the lines after it dereference the control. A missing one
    // ends the test, while wrong bounds or captions in one row still let the others be checked.
    ASSERT_NE(control, nullptr) << row.name;
    EXPECT_EQ(control->parent()->name(), row.parent) << row.name;
    EXPECT_EQ(control->bounds(), row.bounds) << row.name;
    EXPECT_EQ(control->caption(), row.caption) << row.name;
    EXPECT_EQ(control->font(), font) << row.name;
  }
  // With automatic sizing off a label keeps its width from the table, and right alignment ends its
  // text just before the field: Label1 ends at 60 + 109 = 169, Edit1 begins at 176.
  for (const ui::Label* label : {&dialog.Label1, &dialog.Label2, &dialog.Label3}) {
    EXPECT_EQ(label->alignment(), ui::Alignment::Right) << label->name();
    EXPECT_FALSE(label->autoSize()) << label->name();
  }
  EXPECT_EQ(dialog.Edit1.hint(), "Bereich von 0,5, 1 und 2 Oktaven");
  EXPECT_TRUE(dialog.showHints());
  // Disabled because this field only displays the position of its arrows.
  EXPECT_FALSE(dialog.Pitch_Increment.enabled());
  EXPECT_TRUE(dialog.Edit1.enabled());
  EXPECT_TRUE(dialog.Edit2.enabled());
}

// `arrows` picks the control from a dialog given later, so a row doesn't depend on a particular
// dialog. The lambdas spell out their reference return type; without it they would deduce a plain
// `ui::UpDown` and not convert to this pointer type.
struct ArrowsCase {
  const char* name;
  ui::UpDown& (*arrows)(settings::TOptionen&);
  int min, max, position;
};

// For the range and factor the position isn't the value in the field; it only decides whether a
// press still has room to act. UpDown2 has 200 - 101 = 99 presses upwards. Only the increment's
// position is the value itself.
TEST_F(OptionsDialog, ArrowsHoldTheirHiddenPositionsInTheirRanges) {
  const std::vector<ArrowsCase> table{
      {"UpDown1", [](settings::TOptionen& d) -> ui::UpDown& { return d.UpDown1; }, 0, 100, 0},
      {"UpDown2", [](settings::TOptionen& d) -> ui::UpDown& { return d.UpDown2; }, 101, 200, 101},
      {"UpDown_Increment", [](settings::TOptionen& d) -> ui::UpDown& { return d.UpDown_Increment; },
       1, 10, 5},
  };
  for (const ArrowsCase& row : table) {
    const ui::UpDown& arrows = row.arrows(dialog);
    EXPECT_EQ(arrows.min(), row.min) << row.name;
    EXPECT_EQ(arrows.max(), row.max) << row.name;
    EXPECT_EQ(arrows.position(), row.position) << row.name;
  }
}

TEST_F(OptionsDialog, MatchesTheGoldenImage) {
  // The dialog has to be drawn before its surface is compared.
  console.present();
  toolkit_test::expectMatchesGolden(dialog.surface(),
                                    toolkit_test::goldenPath("options_dialog.png"));
}

// The arrows before the fields in each box, the buttons between the first box and the others;
// the disabled Pitch_Increment is passed over.
TEST_F(OptionsDialog, TabGoesThroughTheControlsInTheirOrder) {
  // Seven controls take the focus; the eighth Tab wraps round to UpDown1, which is why it is
  // listed twice.
  const std::vector<const ui::Control*> expected{
      &dialog.UpDown1, &dialog.Edit1, &dialog.OK_Button,        &dialog.Exit_Button,
      &dialog.UpDown2, &dialog.Edit2, &dialog.UpDown_Increment, &dialog.UpDown1};
  std::vector<const ui::Control*> focused;
  for (std::size_t tab = 0; tab < expected.size(); ++tab) {
    console.key(dialog, vk::Tab);
    focused.push_back(dialog.focused());
  }
  EXPECT_EQ(focused, expected);
}

TEST_F(OptionsDialog, TheFocusedRangeArrowsStepWithTheArrowKeys) {
  // The first Tab puts the focus on UpDown1; without it the arrow key wouldn't go to the range
  // arrows.
  console.key(dialog, vk::Tab);
  console.key(dialog, vk::Up);
  EXPECT_EQ(dialog.Edit1.caption(), "12");
}

// Up presses from "6": "12", "24", "48", "48"; then down "24", "12", "6" and a fourth "3".
TEST_F(OptionsDialog, RangeArrowsStepTheTextAlongTheFiveRanges) {
  std::vector<std::string> texts;
  for (int press = 0; press < 4; ++press) {
    pressArrow(dialog.UpDown1, Up);
    texts.push_back(dialog.Edit1.caption());
  }
  // The fourth up press left the text at "48" but still raised the hidden position, to 4. That
  // leaves room for four down presses, one more than it takes to get back to "6", so the last one
  // reaches "3".
  for (int press = 0; press < 4; ++press) {
    pressArrow(dialog.UpDown1, Down);
    texts.push_back(dialog.Edit1.caption());
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"12", "24", "48", "48", "24", "12", "6", "3"}));
  EXPECT_EQ(state.PitchRange, 6);  // only OK stores it
}

// The hidden position starts at the bottom: a down press raises nothing until up presses have
// lifted it, and then only as often as they did.
TEST_F(OptionsDialog, RangeDownPressesNeedEarlierUpPresses) {
  pressArrow(dialog.UpDown1, Down);
  EXPECT_EQ(dialog.Edit1.caption(), "6");
  EXPECT_EQ(dialog.UpDown1.position(), 0);
  pressArrow(dialog.UpDown1, Up);
  // The first press takes the position from 1 to 0 and the text from "12" to "6". The second finds
  // the position at the bottom and raises nothing, otherwise the text would be "3".
  pressArrow(dialog.UpDown1, Down, 2);
  EXPECT_EQ(dialog.Edit1.caption(), "6");
}

TEST_F(OptionsDialog, RangeArrowsLeaveATypedTextThatIsNoStep) {
  typeInto(dialog.Edit1, "5");
  pressArrow(dialog.UpDown1, Up);
  EXPECT_EQ(dialog.Edit1.caption(), "5");
  // The position moves although the text doesn't: the control counts the press whether or not the
  // step changed anything.
  EXPECT_EQ(dialog.UpDown1.position(), 1);
}

// UpDown2 starts at the bottom of its range too: the typed 1,08 steps down once an up press
// has lifted its position.
TEST_F(OptionsDialog, FactorArrowsStepFromTheTypedText) {
  // Typing leaves the position alone. The up press lifts it from 101 to 102, and that one step is
  // what the later down press uses up to turn 1,08 into 1,03.
  typeInto(dialog.Edit2, "1,99");
  pressArrow(dialog.UpDown2, Up);
  EXPECT_EQ(dialog.Edit2.caption(), "2,04");
  typeInto(dialog.Edit2, "1,08");
  pressArrow(dialog.UpDown2, Down);
  EXPECT_EQ(dialog.Edit2.caption(), "1,03");
  EXPECT_EQ(state.SpeedFactor, 1.05);
}

TEST_F(OptionsDialog, FactorArrowsReachTwoFromTheDefaultInNineteenUpPresses) {
  pressArrow(dialog.UpDown2, Up, 18);
  EXPECT_EQ(dialog.Edit2.caption(), "1,95");
  pressArrow(dialog.UpDown2, Up);
  EXPECT_EQ(dialog.Edit2.caption(), "2");
  // The position goes on rising from 120 to 123 while the factor stays at 2, so the text and the
  // position drift apart here.
  pressArrow(dialog.UpDown2, Up, 3);
  EXPECT_EQ(dialog.Edit2.caption(), "2");
}

TEST_F(OptionsDialog, AFactorPressAtTheTopOfTheArrowsRangeRaisesNothing) {
  // 101 + 99 presses = 200, the top of the range. Typing 1,5 then gives a factor that could still
  // step up, so an unchanged text can only come from the position being at its limit. Down has
  // room again and gives 1,45.
  pressArrow(dialog.UpDown2, Up, 99);
  ASSERT_EQ(dialog.UpDown2.position(), 200);
  typeInto(dialog.Edit2, "1,5");
  pressArrow(dialog.UpDown2, Up);
  EXPECT_EQ(dialog.Edit2.caption(), "1,5");
  pressArrow(dialog.UpDown2, Down);
  EXPECT_EQ(dialog.Edit2.caption(), "1,45");
}

TEST_F(OptionsDialog, AFactorPressOnATextThatIsNotANumberIsReportedAndLeavesTheText) {
  // The console runs with a comma as separator, so the point makes the text unreadable. The step's
  // conversion error ends up as a report at the host and doesn't close the dialog.
  typeInto(dialog.Edit2, "1.5");
  pressArrow(dialog.UpDown2, Up);
  EXPECT_EQ(dialog.Edit2.caption(), "1.5");
  EXPECT_EQ(reports(),
            (std::vector<toolkit_test::ErrorReport>{{"Corvane", "'1.5' is not a valid number"}}));
  EXPECT_TRUE(dialog.visible());
}

// Here the position is the value, and it stops at the ends of its range: 5 + 7 presses would be 12
// but stays at 10, and 12 presses down from there stop at 1.
TEST_F(OptionsDialog, IncrementArrowsShowTheirPositionWithinOneToTen) {
  pressArrow(dialog.UpDown_Increment, Up, 7);
  EXPECT_EQ(dialog.Pitch_Increment.caption(), "10");
  EXPECT_EQ(dialog.increment(), 10);
  pressArrow(dialog.UpDown_Increment, Down, 12);
  EXPECT_EQ(dialog.Pitch_Increment.caption(), "1");
  EXPECT_EQ(dialog.increment(), 1);
}

TEST_F(OptionsDialog, TheIncrementFieldTakesNoTyping) {
  // A click on a disabled field doesn't focus it, so the typed 9 can't reach it.
  console.click(dialog.Pitch_Increment);
  console.type(dialog, "9");
  EXPECT_NE(dialog.focused(), &dialog.Pitch_Increment);
  EXPECT_EQ(dialog.Pitch_Increment.caption(), "5");
}

// The way to close is a function of console and dialog, because the table is built when the tests
// are registered, before a fixture exists.
struct CloseCase {
  const char* name;
  void (*close)(TwoDeckConsole&, settings::TOptionen&);
};

// Adds only the parameter interface, since `OptionsDialog` already derives from `Test`;
// `TestWithParam` would bring in a second `Test` base.
class ClosingTheDialog : public OptionsDialog, public ::testing::WithParamInterface<CloseCase> {
 protected:
  void closeIt() {
    GetParam().close(console, dialog);
    console.tick(600);
  }
};

// 5 presses up from 5 give 10. The increment takes effect without OK, so Cancel and the close box
// don't undo it.
TEST_P(ClosingTheDialog, HidesItAndKeepsTheIncrementTheArrowsSet) {
  pressArrow(dialog.UpDown_Increment, Up, 5);
  closeIt();
  EXPECT_FALSE(dialog.visible());
  EXPECT_EQ(dialog.increment(), 10);
  openOptions();
  EXPECT_EQ(dialog.Pitch_Increment.caption(), "10");
}

INSTANTIATE_TEST_SUITE_P(
    Closers, ClosingTheDialog,
    ::testing::Values(
        CloseCase{"OK", [](TwoDeckConsole& c, settings::TOptionen& d) { c.click(d.OK_Button); }},
        CloseCase{"Cancel",
                  [](TwoDeckConsole& c, settings::TOptionen& d) { c.click(d.Exit_Button); }},
        CloseCase{"CloseBox", [](TwoDeckConsole& c, settings::TOptionen& d) { c.closeBox(d); }}),
    CaseName());

// A suite of its own, so that it can be instantiated without OK, which would store the texts and
// break these expectations.
class LeavingTheTexts : public ClosingTheDialog {};

// Cancel and the close box: the settings stay, the texts too, and a later OK takes them.
TEST_P(LeavingTheTexts, KeepsTheSettingsAndShowsTheTextsAsLeftNextTime) {
  pressArrow(dialog.UpDown1, Up, 2);
  typeInto(dialog.Edit2, "1,5");
  closeIt();
  EXPECT_EQ(state.PitchRange, 6);
  EXPECT_EQ(state.SpeedFactor, 1.05);
  openOptions();
  EXPECT_EQ(dialog.Edit1.caption(), "24");
  EXPECT_EQ(dialog.Edit2.caption(), "1,5");
  // The hidden position survives closing along with the texts: two up presses, 6 to 12 to 24,
  // leave it at 2.
  EXPECT_EQ(dialog.UpDown1.position(), 2);
  clickButton(dialog.OK_Button);
  EXPECT_EQ(state.PitchRange, 24);
  EXPECT_EQ(state.SpeedFactor, 1.5);
}

INSTANTIATE_TEST_SUITE_P(
    Closers, LeavingTheTexts,
    ::testing::Values(CloseCase{"Cancel", [](TwoDeckConsole& c,
                                             settings::TOptionen& d) { c.click(d.Exit_Button); }},
                      CloseCase{"CloseBox",
                                [](TwoDeckConsole& c, settings::TOptionen& d) { c.closeBox(d); }}),
    CaseName());

TEST_F(OptionsDialog, OkStoresTheRangeAndTheFactorAndCloses) {
  pressArrow(dialog.UpDown1, Up, 3);
  ASSERT_EQ(dialog.Edit1.caption(), "48");
  typeInto(dialog.Edit2, "2");
  clickButton(dialog.OK_Button);
  EXPECT_EQ(state.PitchRange, 48);
  EXPECT_EQ(state.SpeedFactor, 2.0);
  EXPECT_FALSE(dialog.visible());
  EXPECT_TRUE(reports().empty());
}

TEST_F(OptionsDialog, OkTakesTheStepsOfTheFactorArrows) {
  // The 19 presses lift the position to 120, and it keeps that value while the dialog is closed.
  // This is what allows 19 presses down after reopening, back to 101 and to 1,05.
  pressArrow(dialog.UpDown2, Up, 19);
  clickButton(dialog.OK_Button);
  EXPECT_EQ(state.SpeedFactor, 2.0);
  openOptions();
  pressArrow(dialog.UpDown2, Down, 19);
  ASSERT_EQ(dialog.Edit2.caption(), "1,05");
  clickButton(dialog.OK_Button);
  // Equal to the last bit, because OK reads the shown text "1,05" afresh and doesn't keep a sum of
  // steps with its rounding.
  EXPECT_EQ(state.SpeedFactor, 1.05);
  EXPECT_TRUE(reports().empty());
}

// `range` and `factor` are typed into the two fields; `message` is the complete text of the one
// report expected.
struct RefusalCase {
  const char* name;
  const char* range;
  const char* factor;
  const char* message;
};

class OkRefuses : public OptionsDialog, public ::testing::WithParamInterface<RefusalCase> {};

// Neither setting is stored, even when only the factor is wrong, and the dialog stays open.
TEST_P(OkRefuses, ReportsTheFieldAndStoresNothing) {
  typeInto(dialog.Edit1, GetParam().range);
  typeInto(dialog.Edit2, GetParam().factor);
  clickButton(dialog.OK_Button);
  // Comparing the whole list also proves that there is just one report. With "2" and "0" both
  // fields are wrong, yet only the range is named: it is read first, and its failure ends OK.
  EXPECT_EQ(reports(), (std::vector<toolkit_test::ErrorReport>{{"Corvane", GetParam().message}}));
  EXPECT_EQ(state.PitchRange, 6);
  // Both texts have to be read before either setting is written. With "24" and "2,04" the range
  // alone is fine, and storing it at once would leave 24 in the state.
  EXPECT_EQ(state.SpeedFactor, 1.05);
  EXPECT_TRUE(dialog.visible());
  // The rejected texts stay in the fields for the user to correct.
  EXPECT_EQ(dialog.Edit1.caption(), GetParam().range);
  EXPECT_EQ(dialog.Edit2.caption(), GetParam().factor);
}

// Each range failure but one comes with a valid factor, and each factor failure with a valid
// range, so the message shows which field caused it. The unreadable texts give the general
// conversion message, which names no field.
INSTANTIATE_TEST_SUITE_P(
    Table, OkRefuses,
    ::testing::Values(
        RefusalCase{"RangeZero", "0", "1,5",
                    "Range (Halftones) must be a whole number from 3 to 48, not '0'"},
        RefusalCase{"RangeAboveTheHighest", "262", "1,5",
                    "Range (Halftones) must be a whole number from 3 to 48, not '262'"},
        RefusalCase{"RangeNotWhole", "6,5", "1,5",
                    "Range (Halftones) must be a whole number from 3 to 48, not '6,5'"},
        RefusalCase{"BothWrongTheRangeFirst", "2", "0",
                    "Range (Halftones) must be a whole number from 3 to 48, not '2'"},
        RefusalCase{"OnlyTheFactorSteppedPastTwo", "24", "2,04",
                    "Speedfactor must be a number from 1,05 to 2,00, not '2,04'"},
        RefusalCase{"OnlyTheFactorZero", "24", "0",
                    "Speedfactor must be a number from 1,05 to 2,00, not '0'"},
        RefusalCase{"OnlyTheFactorNegative", "24", "-1,5",
                    "Speedfactor must be a number from 1,05 to 2,00, not '-1,5'"},
        RefusalCase{"RangeNotANumber", "abc", "1,5", "'abc' is not a valid number"},
        RefusalCase{"RangeEmpty", "", "1,5", "'' is not a valid number"},
        RefusalCase{"OnlyTheFactorNotANumber", "24", "1.5", "'1.5' is not a valid number"}),
    CaseName());

TEST_F(OptionsDialog, OkTakesTheCorrectedTextsAfterARefusal) {
  typeInto(dialog.Edit1, "0");
  clickButton(dialog.OK_Button);
  ASSERT_EQ(reports().size(), 1u);
  typeInto(dialog.Edit1, "12");
  clickButton(dialog.OK_Button);
  // The count is still 1, so the second OK added no report; the first one remains in the list.
  EXPECT_EQ(reports().size(), 1u);
  EXPECT_EQ(state.PitchRange, 12);
  EXPECT_FALSE(dialog.visible());
}

TEST_F(OptionsDialog, TheRangeFieldShowsItsHint) {
  console.moveOver(dialog.Edit1);
  // The hint appears only after the pointer has rested for a while, so the clock has to move on
  // before it is read.
  console.tick(600);
  EXPECT_EQ(console.host().visibleHint(), "Bereich von 0,5, 1 und 2 Oktaven");
}

// The dialog leaves the main window usable: a press there works while it is open.
TEST_F(OptionsDialog, IsNotModal) {
  console.click(console.form().Info_Panel);
  EXPECT_TRUE(console.console().info().visible());
  EXPECT_TRUE(dialog.visible());
}

// `range` and `factor` are the settings found at creation; the other fields are what the state and
// the two texts should hold afterwards.
struct CreationCase {
  const char* name;
  std::uint8_t range;
  double factor;
  std::uint8_t expectedRange;
  double expectedFactor;
  const char* rangeText;
  const char* factorText;
};

// Doesn't use the dialog fixture, whose console has already created its dialog by the time a test
// body runs.
class Creation : public ::testing::TestWithParam<CreationCase> {};

// FormCreate keeps a setting within its bounds and puts the default in place of any other.
TEST_P(Creation, KeepsSettingsWithinTheirBoundsAndShowsThem) {
  // Declared in order of use: whatever a constructor receives exists before it and is destroyed
  // after it, with the dialog going first.
  toolkit_test::RecordingHost host;
  toolkit_test::ManualClock clock;
  ui::Application app(host, clock, toolkit_test::headlessFonts());
  FixedLocale locale(',');
  deck::DeckState state;
  // Has to be set before the dialog is constructed, since that is when the settings are checked
  // and shown.
  state.PitchRange = GetParam().range;
  state.SpeedFactor = GetParam().factor;
  settings::TOptionen dialog(app, state, locale);
  EXPECT_EQ(state.PitchRange, GetParam().expectedRange);
  EXPECT_EQ(state.SpeedFactor, GetParam().expectedFactor);
  EXPECT_EQ(dialog.Edit1.caption(), GetParam().rangeText);
  EXPECT_EQ(dialog.Edit2.caption(), GetParam().factorText);
}

// Both bounds are kept, and so is 5, though it is no step of the arrows. A value just outside,
// such as 49 or 1.0499999, isn't moved to the nearest bound but replaced by the default, so 49
// becomes 6 and not 48.
INSTANTIATE_TEST_SUITE_P(
    Table, Creation,
    ::testing::Values(CreationCase{"AtStart", 0, 0, 6, 1.05, "6", "1,05"},
                      CreationCase{"Lowest", 3, 1.05, 3, 1.05, "3", "1,05"},
                      CreationCase{"Highest", 48, 2.0, 48, 2.0, "48", "2"},
                      CreationCase{"BetweenTheSteps", 5, 1.5, 5, 1.5, "5", "1,5"},
                      CreationCase{"BelowTheBounds", 2, 1.0499999, 6, 1.05, "6", "1,05"},
                      CreationCase{"AboveTheBounds", 49, 2.0000001, 6, 1.05, "6", "1,05"}),
    CaseName());

}  // namespace
}  // namespace console_test
