// The dispatcher as tables: raw input sequences and the control events they raise.
#include <gtest/gtest.h>

#include "event_log.h"

namespace {

using ui::MouseButton;
using ui::Shift;
using ui::ShiftState;

// Feeds scripted mouse input to one form of overlapping controls and checks the outcome against
// tables. A Sequence lists inputs and the log lines they must produce together, while a Look pairs
// each input with the pushed state expected right after it. Both suites build on DispatchForm,
// which lays out the controls, logs their mouse events and passes each Input to the app through
// send(). Inputs use form coordinates, whereas logged events use those of the control that
// received them.
struct Input {
  enum class Kind { Down, Move, Up } kind;
  // Has no meaning for a move; send() does not pass it on.
  MouseButton button = MouseButton::Left;
  ShiftState shift;
  ui::Point at;
};

// The shift state of a press already includes the button going down, so a left press carries
// LeftHeld.
Input down(MouseButton b, ShiftState s, ui::Point at) {
  return {Input::Kind::Down, b, s, at};
}
// The shift state of a release no longer includes the button going up, but still holds any others
// that are down.
Input up(MouseButton b, ShiftState s, ui::Point at) {
  return {Input::Kind::Up, b, s, at};
}
Input move(ShiftState s, ui::Point at) {
  // Left only fills the field, since a move has no button of its own.
  return {Input::Kind::Move, MouseButton::Left, s, at};
}

constexpr MouseButton L = MouseButton::Left;
constexpr MouseButton R = MouseButton::Right;
constexpr MouseButton M = MouseButton::Middle;
const ShiftState None;
const ShiftState LeftHeld = Shift::Left;
const ShiftState RightHeld = Shift::Right;
const ShiftState MiddleHeld = Shift::Middle;

struct Sequence {
  // Becomes part of the test's name, so it must be unique in its table and hold only letters,
  // digits and underscores.
  const char* name;
  std::vector<Input> inputs;
  std::vector<std::string> events;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Sequence. Without it a failure would print the raw bytes of the struct.
void PrintTo(const Sequence& s, std::ostream* os) {
  *os << s.name;
}

// The form (200 x 100): a label partly under a panel; a bar track with its fill above it; two
// transport panels with a push button lying over both; a box panel holding a label that sticks
// out of it; a hidden and a disabled panel over a label.
class DispatchForm : public ui_test::ToolkitFixture {
 protected:
  // The order of the add() calls matters, because a control added later lies above the earlier
  // ones it overlaps. Under covers x from 10 to 49 and Over from 20 to 59, so x = 25 hits Over and
  // only x below 20 reaches Under.
  DispatchForm() {
    place(form.add<ui::Label>("Under"), {10, 10, 40, 20});
    place(form.add<ui::Panel>("Over"), {20, 10, 40, 20});
    place(form.add<ui::Panel>("Track"), {10, 50, 100, 10});
    // Added after Track so that it lies on top; moving it up would hand its presses to the track.
    place(form.add<ui::Panel>("Fill"), {10, 50, 30, 10});
    place(form.add<ui::Panel>("Play"), {120, 10, 30, 20});
    place(form.add<ui::Panel>("Pause"), {150, 10, 30, 20});
    // Covers exactly the area of Play and Pause, x from 120 to 179, so neither panel gets a press
    // while the button is there.
    scan = &place(form.add<ui::PushButton>("Scan"), {120, 10, 60, 20});
    scan->setTabStop(false);
    ui::Panel& box = place(form.add<ui::Panel>("Box"), {120, 50, 60, 40});
    // Placed relative to the box, which is 60 x 40, so only a 10 x 10 corner of the label shows: x
    // from 170 to 179 and y from 80 to 89 on the form.
    place(box.add<ui::Label>("Inner"), {50, 30, 30, 30});
    place(form.add<ui::Label>("Below"), {10, 70, 40, 20});
    // This panel covers the left half of Below and the disabled one covers the right half, so each
    // can be tested with a press of its own.
    place(form.add<ui::Panel>("Hidden"), {10, 70, 20, 20}).setVisible(false);
    place(form.add<ui::Panel>("Disabled"), {30, 70, 20, 20}).setEnabled(false);
    // The form is watched too, so input that hits no control still leaves a line in the log.
    watchMouse(form);
  }

  // Sets the bounds, starts logging and returns the control with its own type, so that a call such
  // as setVisible() can follow in the same statement.
  template <typename T>
  T& place(T& control, ui::Rect bounds) {
    control.setBounds(bounds);
    watchMouse(control);
    return control;
  }

  // The app gets the form and the point in form coordinates; finding the control and converting
  // the point is the work under test.
  void send(const Input& in) {
    switch (in.kind) {
      case Input::Kind::Down: app.mouseDown(form, in.button, in.shift, in.at); break;
      case Input::Kind::Move: app.mouseMove(form, in.shift, in.at); break;
      case Input::Kind::Up: app.mouseUp(form, in.button, in.shift, in.at); break;
    }
  }

  // Set by the constructor and not owned; the form holds the button.
  ui::PushButton* scan = nullptr;
};

// Every sequence gets a new form, so no capture or log line carries over from the one before.
class Dispatch : public DispatchForm, public testing::TestWithParam<Sequence> {};

TEST_P(Dispatch, RaisesTheEvents) {
  // All inputs go in before the log is read, so the table checks the order across the whole
  // sequence and any extra event fails it as well.
  for (const Input& in : GetParam().inputs) send(in);
  EXPECT_EQ(takeLog(), GetParam().events);
}

const ShiftState ShiftCtrlLeft = Shift::Shift | Shift::Ctrl | Shift::Left;
const ShiftState ShiftCtrl = Shift::Shift | Shift::Ctrl;

// Over lies at (20,10), so form point (25,15) is logged as 5,5, and a drag to (2,3) gives -18,-7
// because the capture keeps the control's own origin. Right and bottom edges are exclusive: Fill
// starts at 10 and is 30 wide, so x = 39 hits it and x = 40 hits Track. Likewise (185,95) lies
// inside the label Inner but outside its box, so the form gets that press. A click comes before
// the mouse-up and needs the release inside the pressed control.
INSTANTIATE_TEST_SUITE_P(
    Mouse, Dispatch,
    testing::Values(
        Sequence{"ClickIsPressThenClickThenRelease",
                 {down(L, LeftHeld, {25, 15}), up(L, None, {26, 16})},
                 {"Over.MouseDown(Left,[Left],5,5)", "Over.Click", "Over.MouseUp(Left,[],6,6)"}},
        // The host counts double clicks and marks the second press of one, of any button;
        // only the left button's raises OnDblClick, every one's mouse-down holds the flag.
        Sequence{"LeftDoublePressRaisesDblClickThenItsMouseDown",
                 {down(L, LeftHeld.with(Shift::Double), {25, 15}), up(L, None, {25, 15})},
                 {"Over.DblClick", "Over.MouseDown(Left,[Left,Double],5,5)",
                  "Over.MouseUp(Left,[],5,5)"}},
        Sequence{"RightDoublePressRaisesOnlyItsMouseDown",
                 {down(R, RightHeld.with(Shift::Double), {25, 15}), up(R, None, {25, 15})},
                 {"Over.MouseDown(Right,[Right,Double],5,5)", "Over.MouseUp(Right,[],5,5)"}},
        Sequence{"MiddleDoublePressRaisesOnlyItsMouseDown",
                 {down(M, MiddleHeld.with(Shift::Double), {25, 15}), up(M, None, {25, 15})},
                 {"Over.MouseDown(Middle,[Middle,Double],5,5)", "Over.MouseUp(Middle,[],5,5)"}},
        Sequence{
            "TheReleaseAfterADoublePressIsNoClickButThePressAfterItClicks",
            {down(L, LeftHeld, {25, 15}), up(L, None, {25, 15}),
             down(L, LeftHeld.with(Shift::Double), {25, 15}), up(L, None, {25, 15}),
             down(L, LeftHeld, {25, 15}), up(L, None, {25, 15})},
            {"Over.MouseDown(Left,[Left],5,5)", "Over.Click", "Over.MouseUp(Left,[],5,5)",
             "Over.DblClick", "Over.MouseDown(Left,[Left,Double],5,5)", "Over.MouseUp(Left,[],5,5)",
             "Over.MouseDown(Left,[Left],5,5)", "Over.Click", "Over.MouseUp(Left,[],5,5)"}},
        Sequence{"PressesTheHostDoesNotMarkAreClicksHoweverCloseTogether",
                 {down(L, LeftHeld, {25, 15}), up(L, None, {25, 15}), down(L, LeftHeld, {25, 15}),
                  up(L, None, {25, 15})},
                 {"Over.MouseDown(Left,[Left],5,5)", "Over.Click", "Over.MouseUp(Left,[],5,5)",
                  "Over.MouseDown(Left,[Left],5,5)", "Over.Click", "Over.MouseUp(Left,[],5,5)"}},
        Sequence{"RightPressIsNeverAClick",
                 {down(R, RightHeld, {25, 15}), up(R, None, {25, 15}), down(R, RightHeld, {25, 15}),
                  up(R, None, {25, 15})},
                 {"Over.MouseDown(Right,[Right],5,5)", "Over.MouseUp(Right,[],5,5)",
                  "Over.MouseDown(Right,[Right],5,5)", "Over.MouseUp(Right,[],5,5)"}},
        Sequence{
            "ModifierKeysTravelWithTheEvents",
            {down(L, ShiftCtrlLeft, {25, 15}), move(ShiftCtrlLeft, {26, 15}),
             up(L, ShiftCtrl, {26, 15})},
            {"Over.MouseDown(Left,[Shift,Ctrl,Left],5,5)", "Over.MouseMove([Shift,Ctrl,Left],6,5)",
             "Over.Click", "Over.MouseUp(Left,[Shift,Ctrl],6,5)"}},
        Sequence{"CaptureGoesOnOutsideTheBoundsWithOutsideCoordinates",
                 {down(L, LeftHeld, {25, 15}), move(LeftHeld, {150, 80}), move(LeftHeld, {2, 3}),
                  up(L, None, {2, 3}), move(None, {2, 3})},
                 {"Over.MouseDown(Left,[Left],5,5)", "Over.MouseMove([Left],130,70)",
                  "Over.MouseMove([Left],-18,-7)", "Over.MouseUp(Left,[],-18,-7)",
                  "Form.MouseMove([],2,3)"}},
        Sequence{"ReleaseBackInsideStillClicks",
                 {down(L, LeftHeld, {25, 15}), move(LeftHeld, {100, 90}), move(LeftHeld, {30, 12}),
                  up(L, None, {30, 12})},
                 {"Over.MouseDown(Left,[Left],5,5)", "Over.MouseMove([Left],80,80)",
                  "Over.MouseMove([Left],10,2)", "Over.Click", "Over.MouseUp(Left,[],10,2)"}},
        Sequence{"ReleaseOverAnotherControlIsNoClickForEither",
                 {down(L, LeftHeld, {25, 15}), up(L, None, {12, 15})},
                 {"Over.MouseDown(Left,[Left],5,5)", "Over.MouseUp(Left,[],-8,5)"}},
        Sequence{"CaptureHoldsUntilEveryButtonIsUp",
                 {down(L, LeftHeld, {25, 15}), down(R, LeftHeld | RightHeld, {90, 90}),
                  up(R, LeftHeld, {90, 90}), move(LeftHeld, {91, 90}), up(L, None, {25, 15}),
                  down(R, RightHeld, {90, 90})},
                 {"Over.MouseDown(Left,[Left],5,5)", "Over.MouseDown(Right,[Left,Right],70,80)",
                  "Over.MouseUp(Right,[Left],70,80)", "Over.MouseMove([Left],71,80)", "Over.Click",
                  "Over.MouseUp(Left,[],5,5)", "Form.MouseDown(Right,[Right],90,90)"}},
        Sequence{"APanelOverALabelGetsThePress",
                 {down(L, LeftHeld, {22, 15}), up(L, None, {22, 15}), down(L, LeftHeld, {12, 15}),
                  up(L, None, {12, 15})},
                 {"Over.MouseDown(Left,[Left],2,5)", "Over.Click", "Over.MouseUp(Left,[],2,5)",
                  "Under.MouseDown(Left,[Left],2,5)", "Under.Click", "Under.MouseUp(Left,[],2,5)"}},
        Sequence{
            "APushButtonLyingOverPanelsGetsThePress",
            {down(L, LeftHeld, {125, 15}), up(L, None, {125, 15}), down(L, LeftHeld, {175, 25}),
             up(L, None, {175, 25})},
            {"Scan.MouseDown(Left,[Left],5,5)", "Scan.Click", "Scan.MouseUp(Left,[],5,5)",
             "Scan.MouseDown(Left,[Left],55,15)", "Scan.Click", "Scan.MouseUp(Left,[],55,15)"}},
        Sequence{
            "ABarFillOverItsTrackGetsThePressWhereItLies",
            {down(L, LeftHeld, {39, 55}), up(L, None, {39, 55}), down(L, LeftHeld, {40, 55}),
             up(L, None, {40, 55})},
            {"Fill.MouseDown(Left,[Left],29,5)", "Fill.Click", "Fill.MouseUp(Left,[],29,5)",
             "Track.MouseDown(Left,[Left],30,5)", "Track.Click", "Track.MouseUp(Left,[],30,5)"}},
        Sequence{
            "ChildrenAreClippedToTheirPanel",
            {down(L, LeftHeld, {175, 85}), up(L, None, {175, 85}), down(L, LeftHeld, {185, 95}),
             up(L, None, {185, 95})},
            {"Inner.MouseDown(Left,[Left],5,5)", "Inner.Click", "Inner.MouseUp(Left,[],5,5)",
             "Form.MouseDown(Left,[Left],185,95)", "Form.Click", "Form.MouseUp(Left,[],185,95)"}},
        Sequence{
            "HiddenAndDisabledControlsLetTheMouseThrough",
            {down(L, LeftHeld, {15, 75}), up(L, None, {15, 75}), down(L, LeftHeld, {35, 75}),
             up(L, None, {35, 75})},
            {"Below.MouseDown(Left,[Left],5,5)", "Below.Click", "Below.MouseUp(Left,[],5,5)",
             "Below.MouseDown(Left,[Left],25,5)", "Below.Click", "Below.MouseUp(Left,[],25,5)"}},
        Sequence{"MovesGoToTheControlUnderThePointer",
                 {move(None, {25, 15}), move(None, {12, 15}), move(Shift::Alt, {5, 5}),
                  move(None, {125, 55})},
                 {"Over.MouseMove([],5,5)", "Under.MouseMove([],2,5)", "Form.MouseMove([Alt],5,5)",
                  "Box.MouseMove([],5,5)"}}),
    [](const testing::TestParamInfo<Sequence>& param) { return std::string(param.param.name); });

// A push button's pushed-in look while the mouse works it: one expected look per input.
struct Look {
  // Serves as the test name and follows the same rules as the name of a Sequence.
  const char* name;
  // The flag is what scan->down() must return after its input has been sent and before the next
  // one.
  std::vector<std::pair<Input, bool>> steps;
};

// Prints the name in place of raw bytes when a test fails.
void PrintTo(const Look& l, std::ostream* os) {
  *os << l.name;
}

class ButtonLook : public DispatchForm, public testing::TestWithParam<Look> {};

TEST_P(ButtonLook, FollowsTheLeftButtonAndThePointer) {
  int step = 0;
  // Inside the loop the name down is the expected flag and hides the helper function of that name.
  for (const auto& [in, down] : GetParam().steps) {
    send(in);
    // Checked after every input, because a look that is wrong only in mid-drag would not show at
    // the end. The step number in the message counts from 0.
    EXPECT_EQ(scan->down(), down) << "after input " << step;
    ++step;
  }
}

// Scan covers x from 120 to 179 and y from 10 to 29, so a drag to (100,90) lets it out and one to
// (170,25) pushes it in again. Only the left button counts: with both buttons down, releasing the
// left one lets it out for good, even though the right one still holds the capture. In the last
// case the move reports the left button as held, but the button never got a press, so it stays
// out.
INSTANTIATE_TEST_SUITE_P(
    Mouse, ButtonLook,
    testing::Values(Look{"ALeftPressPushesItInUntilTheRelease",
                         {{down(L, LeftHeld, {125, 15}), true}, {up(L, None, {125, 15}), false}}},
                    Look{"ItComesOutWhileDraggedOutsideAndGoesBackInInside",
                         {{down(L, LeftHeld, {125, 15}), true},
                          {move(LeftHeld, {100, 90}), false},
                          {move(LeftHeld, {170, 25}), true},
                          {up(L, None, {100, 90}), false}}},
                    Look{"ARightPressLeavesItOut",
                         {{down(R, RightHeld, {125, 15}), false}, {up(R, None, {125, 15}), false}}},
                    Look{"AfterTheLeftReleaseARightDragLeavesItOut",
                         {{down(L, LeftHeld, {125, 15}), true},
                          {down(R, LeftHeld | RightHeld, {125, 15}), true},
                          {up(L, RightHeld, {125, 15}), false},
                          {move(RightHeld, {126, 15}), false},
                          {up(R, None, {126, 15}), false}}},
                    Look{"AMoveOverItWithoutAPressLeavesItOut",
                         {{move(LeftHeld, {125, 15}), false}}}),
    [](const testing::TestParamInfo<Look>& param) { return std::string(param.param.name); });

}  // namespace
