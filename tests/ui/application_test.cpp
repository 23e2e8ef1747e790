// Timers on virtual time, the general error report, form show/close, hints and cursors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/errors.h"
#include "event_log.h"
#include "support/case_name.h"
#include "ui/host.h"
#include "ui/timer.h"

namespace {

using ui::MouseButton;
using ui::Shift;

// The fixture's clock starts at 1000 and poll is enabled as soon as it is built, so its first
// deadline is 1100. The times expected below are absolute readings of that clock, not offsets. The
// constructor body sets the handler before the clock moves, so no tick is missed.
class Timers : public ui_test::ToolkitFixture, public testing::Test {
 protected:
  Timers() {
    poll.OnTimer = [this](ui::Timer&) { ticks.push_back(clock.nowMs()); };
  }
  // Steps the clock 1 ms at a time, running the due timers as a host does.
  void run(int ms) {
    // Single steps let each timer run exactly at its deadline. One jump over several periods would
    // count as a late run and give a single tick.
    for (int i = 0; i < ms; ++i) {
      clock.advance(1);
      app.runDueTimers();
    }
  }

  ui::Timer poll{app, "Play_Anzeige", 100, true};
  std::vector<std::int64_t> ticks;
};

TEST_F(Timers, TickEveryIntervalFromWhenEnabled) {
  run(350);
  EXPECT_EQ(ticks, (std::vector<std::int64_t>{1100, 1200, 1300}));
  EXPECT_EQ(poll.deadline(), 1400);
  EXPECT_EQ(app.nextDeadline(), 1400);
}

// Enabling at 1050 keeps the deadline of 1100. After the stop, 20 ms pass, so the restart at 1070
// gives 1170, and the run up to 1200 holds just that tick.
TEST_F(Timers, EnablingARunningTimerChangesNothingEnablingAStoppedOneStartsAPeriod) {
  run(50);
  poll.setEnabled(true);
  EXPECT_EQ(poll.deadline(), 1100);
  poll.setEnabled(false);
  run(20);
  // With no timer running and no hint pending, the largest value stands for no deadline.
  EXPECT_EQ(app.nextDeadline(), std::numeric_limits<std::int64_t>::max());
  poll.setEnabled(true);
  EXPECT_EQ(poll.deadline(), 1170);
  run(130);
  EXPECT_EQ(ticks, (std::vector<std::int64_t>{1170}));
}

// The tick at 1100 restarts the timer from 1100, hence 1200. Adding another period after the
// handler returns would give 1300.
TEST_F(Timers, AHandlerThatStopsAndRestartsItsTimerStartsAFreshPeriod) {
  poll.OnTimer = [this](ui::Timer& t) {
    ticks.push_back(clock.nowMs());
    t.setEnabled(false);
    t.setEnabled(true);
  };
  run(100);
  EXPECT_EQ(poll.deadline(), 1200);
}

TEST_F(Timers, ALateRunFiresOnceAndSkipsTheMissedPeriods) {
  // The jump to 1350 passes 1100, 1200 and 1300, yet one tick comes, and the second call finds
  // nothing due. The new deadline counts from the late run: 1350 + 100 = 1450, not 1400.
  clock.advance(350);
  app.runDueTimers();
  app.runDueTimers();
  EXPECT_EQ(ticks, (std::vector<std::int64_t>{1350}));
  EXPECT_EQ(poll.deadline(), 1450);
  // The clock now reads 1470, 20 ms past the deadline. Less than a period late, the timer counts
  // on from 1450, not from 1470.
  clock.advance(120);  // slightly late: the next period keeps its phase
  app.runDueTimers();
  EXPECT_EQ(poll.deadline(), 1550);
}

// The new period counts from the moment of the change: 1030 + 300 = 1330, not 1300 as from the
// first start.
TEST_F(Timers, ChangingTheIntervalRestartsARunningTimer) {
  run(30);
  poll.setInterval(300);
  EXPECT_EQ(poll.deadline(), 1330);
}

// While the error report is up the timers run on, as a message box runs the windows' messages,
// but input waits. A failure meanwhile does not stack a second report on the first: it waits
// until the first is closed, once however often it repeats, and one the same as the shown one
// is not shown again.
TEST_F(Timers, TimersRunOnWhileTheErrorReportIsShownAndFailuresWait) {
  ui::Panel& panel = form.add<ui::Panel>("Panel");
  panel.setBounds({0, 0, 50, 50});
  int clicks = 0;
  panel.OnClick = [&](ui::Control&) { ++clicks; };
  const std::string unreadable = "cannot open C:\\dj\\Songs.CVN: Access is denied (5)";
  int failures = 0;
  ui::Timer failing{app, "Pause_blinken", 300, true};
  failing.OnTimer = [&](ui::Timer&) {
    // The count goes up before the throw, so failures 1 and 3 carry the same text and failure 2
    // another. The third repeats the report on show and is dropped; the second is kept for later.
    ++failures;
    throw base::IoError(5, failures == 2 ? unreadable : "cannot read C:\\dj\\Songs.CVN");
  };
  std::vector<std::size_t> shownWhileTicking;
  // This runs inside the report, so run() is entered again from within a timer's handler. The
  // second report calls it too; the early return then keeps the clock and the counts as the first
  // left them.
  host.whileReportShows = [&] {
    EXPECT_TRUE(app.busy());
    if (host.errorReports().size() > 1) return;
    run(700);
    app.mouseDown(form, MouseButton::Left, Shift::Left, {10, 10});
    app.mouseUp(form, MouseButton::Left, {}, {10, 10});
    shownWhileTicking.push_back(host.errorReports().size());
  };
  // The last of these 300 steps reaches 1300 and opens the report, whose nested run takes the
  // clock on to 2000. poll's tick at 1300 has to come before the report opens, as the nested run
  // moves to 1301 before it serves any timer.
  run(300);
  // The first failure at 1300, then 1600 and 1900 while its report is shown.
  EXPECT_EQ(ticks, (std::vector<std::int64_t>{1100, 1200, 1300, 1400, 1500, 1600, 1700, 1800, 1900,
                                              2000}));
  EXPECT_EQ(failures, 3);
  EXPECT_EQ(shownWhileTicking, std::vector<std::size_t>{1});
  // The press and release made during the report are dropped, not kept until it closes.
  EXPECT_EQ(clicks, 0);
  ASSERT_EQ(host.errorReports().size(), 2u);
  EXPECT_EQ(host.errorReports()[0],
            (toolkit_test::ErrorReport{"Corvane", "cannot read C:\\dj\\Songs.CVN"}));
  EXPECT_EQ(host.errorReports()[1], (toolkit_test::ErrorReport{"Corvane", unreadable}));
  EXPECT_FALSE(app.busy());
  // The callback refers to locals of this test, while host belongs to the fixture and outlives
  // them.
  host.whileReportShows = nullptr;
  app.mouseDown(form, MouseButton::Left, Shift::Left, {10, 10});
  app.mouseUp(form, MouseButton::Left, {}, {10, 10});
  EXPECT_EQ(clicks, 1);
}

class ErrorReport : public ui_test::ToolkitFixture, public testing::Test {};

TEST_F(ErrorReport, AnErrorEndsItsHandlerAndTheNextEventIsHandled) {
  ui::Panel& panel = form.add<ui::Panel>("Panel");
  panel.setBounds({0, 0, 50, 50});
  watchMouse(panel);
  panel.OnDblClick = [](ui::Control&) { throw base::InvalidFloatOp(); };
  app.mouseDown(form, MouseButton::Left, Shift::Left, {10, 10});
  app.mouseUp(form, MouseButton::Left, {}, {10, 10});
  // The double click fails; the release still arrives.
  app.mouseDown(form, MouseButton::Left, Shift::Left | Shift::Double, {10, 10});
  app.mouseUp(form, MouseButton::Left, {}, {10, 10});
  // The second press logs no MouseDown: the double-click handler runs first, and its throw ends
  // the handling of that press. The release after it is a new event and is logged, without a
  // second Click.
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"Panel.MouseDown(Left,[Left],10,10)",
                                                 "Panel.Click", "Panel.MouseUp(Left,[],10,10)",
                                                 "Panel.MouseUp(Left,[],10,10)"}));
  ASSERT_EQ(host.errorReports().size(), 1u);
  EXPECT_EQ(host.errorReports()[0],
            (toolkit_test::ErrorReport{"Corvane", "Invalid floating point operation"}));
}

// The call that does not throw adds no report, so the count stays at one.
TEST_F(ErrorReport, ConversionErrorsReportTheirText) {
  app.guarded([] { throw base::ConversionError("12x"); });
  app.guarded([] {});
  ASSERT_EQ(host.errorReports().size(), 1u);
  EXPECT_EQ(host.errorReports()[0].message, "'12x' is not a valid number");
  EXPECT_EQ(base::IoError(32, "read").code(), 32u);
}

// The exception stops at show(), which neither passes it on to the caller nor takes back the
// showing of the form.
TEST_F(ErrorReport, AFailingShowHandlerStillLeavesTheFormShown) {
  ui::Form other(app, "Other");
  other.OnShow = [](ui::Control&) { throw base::ConversionError("100,000"); };
  other.show();
  EXPECT_TRUE(other.visible());
  EXPECT_EQ(host.shownForms().back(), &other);
  EXPECT_EQ(host.errorReports().size(), 1u);
}

class Forms : public ui_test::ToolkitFixture, public testing::Test {};

// The second show() finds the form visible, so it only raises it. Hiding resets this, and the
// third show() runs OnShow again.
TEST_F(Forms, ShowRunsOnShowOnceVisibleThenBringsToFront) {
  ui::Form dialog(app, "Optionen");
  int shows = 0;
  dialog.OnShow = [&](ui::Control&) { ++shows; };
  dialog.show();
  dialog.show();
  EXPECT_EQ(shows, 1);
  EXPECT_EQ(host.broughtToFront(), std::vector<ui::Form*>{&dialog});
  dialog.hide();
  dialog.show();
  EXPECT_EQ(shows, 2);
  EXPECT_EQ(host.hiddenForms(), std::vector<ui::Form*>{&dialog});
}

TEST_F(Forms, ClosingADialogHidesItClosingTheMainFormEndsTheProgram) {
  ui::Form dialog(app, "Info");
  std::vector<std::string> closed;
  dialog.OnClose = [&](ui::Control& c) { closed.push_back(c.name()); };
  form.OnClose = [&](ui::Control& c) { closed.push_back(c.name()); };
  dialog.show();
  // A close request runs OnClose and then hides the form. Only for the main form, here the
  // fixture's own, does it also ask the host to quit, and that once.
  app.closeRequested(dialog);
  EXPECT_FALSE(dialog.visible());
  EXPECT_FALSE(app.quitRequested());
  EXPECT_EQ(app.mainForm(), &form);
  app.closeRequested(form);
  EXPECT_EQ(closed, (std::vector<std::string>{"Info", "Form"}));
  EXPECT_TRUE(app.quitRequested());
  EXPECT_EQ(host.quitCalls(), 1);
}

TEST_F(Forms, CaptionAndSizeChangesReachTheHostWhileShown) {
  form.setCaption("Corvane 1.3a");
  form.setClientSize(654, 318);
  form.setClientSize(654, 318);
  // One change is the caption and one the size; setting the same size again is not passed on.
  EXPECT_EQ(host.changedForms().size(), 2u);
  // The pixels come with the paint: a form never painted holds none.
  EXPECT_EQ(form.surface().width(), 0);
  form.paintInvalid();
  EXPECT_EQ(form.surface().width(), 654);
  EXPECT_EQ(form.surface().height(), 318);
}

class Hints : public ui_test::ToolkitFixture, public testing::Test {
 protected:
  // The arrow covers the whole button and has no hint of its own, so a pointer over the button is
  // really over the arrow.
  Hints() : knob(form.add<ui::Image>("Knob")), button(form.add<ui::Panel>("Faster")) {
    knob.setBounds({10, 10, 20, 20});
    knob.setHint("Device 1 Volume Fader");
    knob.setCursor(ui::Cursor::SizeNS);
    button.setBounds({50, 10, 20, 20});
    button.setHint("Left : Play faster / Right :  Pitch Up");
    ui::Image& arrow = button.add<ui::Image>("Arrow");
    arrow.setBounds({0, 0, 20, 20});
  }
  void rest(int ms) {
    for (int i = 0; i < ms; ++i) {
      clock.advance(1);
      app.runDueTimers();
    }
  }
  ui::Image& knob;
  ui::Panel& button;
};

// The hint is due after 500 ms of rest: nothing at 499, shown one step later, at the pointer's
// position.
TEST_F(Hints, AHintShowsAfterThePointerRestsAndHidesLater) {
  app.mouseMove(form, {}, {15, 15});
  rest(499);
  EXPECT_FALSE(host.hintVisible());
  rest(1);
  EXPECT_EQ(host.visibleHint(), "Device 1 Volume Fader");
  EXPECT_EQ(host.hints().back().at, (ui::Point{15, 15}));
  rest(2500);
  EXPECT_FALSE(host.hintVisible());
  rest(3000);  // resting on: it does not come back
  EXPECT_EQ(host.hints().size(), 1u);
}

TEST_F(Hints, AControlWithoutAHintShowsItsParentsHint) {
  app.mouseMove(form, {}, {55, 15});
  rest(500);
  EXPECT_EQ(host.visibleHint(), "Left : Play faster / Right :  Pitch Up");
}

TEST_F(Hints, MovingToAnotherControlOrPressingHidesTheHint) {
  app.mouseMove(form, {}, {15, 15});
  rest(500);
  app.mouseMove(form, {}, {16, 15});  // within the same control: stays
  EXPECT_TRUE(host.hintVisible());
  // This point lies outside both controls, on the bare form.
  app.mouseMove(form, {}, {100, 80});
  EXPECT_FALSE(host.hintVisible());
  rest(600);  // the form has no hint
  EXPECT_EQ(host.hints().size(), 1u);
  app.mouseMove(form, {}, {15, 15});
  rest(500);
  app.mouseDown(form, MouseButton::Left, Shift::Left, {15, 15});
  EXPECT_FALSE(host.hintVisible());
}

TEST_F(Hints, NoHintsWhenTheFormDoesNotShowThem) {
  form.setShowHints(false);
  app.mouseMove(form, {}, {15, 15});
  rest(600);
  EXPECT_TRUE(host.hints().empty());
}

TEST_F(Hints, AChangedHintTextReplacesTheShownOne) {
  app.mouseMove(form, {}, {15, 15});
  rest(500);
  // The new text shows at once, without another rest; an empty text takes the hint away.
  knob.setHint("Monitor Volume Fader");
  EXPECT_EQ(host.visibleHint(), "Monitor Volume Fader");
  knob.setHint("");
  EXPECT_FALSE(host.hintVisible());
}

// A host that sleeps until the next deadline would wake too late for the hint if only timers
// counted.
TEST_F(Hints, TheNextDeadlineIncludesThePendingHint) {
  app.mouseMove(form, {}, {15, 15});
  EXPECT_EQ(app.nextDeadline(), clock.nowMs() + 500);
}

TEST_F(Hints, TheCursorFollowsTheControlUnderThePointerButNotDuringCapture) {
  app.mouseMove(form, {}, {15, 15});
  EXPECT_EQ(host.cursor(), ui::Cursor::SizeNS);
  // The press captures the mouse for knob, so its cursor stays while the pointer is over the bare
  // form. The release ends the capture and the form's cursor applies.
  app.mouseDown(form, MouseButton::Left, Shift::Left, {15, 15});
  app.mouseMove(form, Shift::Left, {100, 80});
  EXPECT_EQ(host.cursor(), ui::Cursor::SizeNS);
  app.mouseUp(form, MouseButton::Left, {}, {100, 80});
  EXPECT_EQ(host.cursor(), ui::Cursor::Default);
}

// ---- the time of an input event ----

struct StampCase {
  const char* name;
  // Stamps are 32-bit millisecond counts with an origin of their own, so only the difference
  // between two of them means anything.
  std::uint32_t stampNow;
  std::uint32_t eventStamp;
  std::int64_t time;  // on a clock that reads 5000
};

// Across the wrap, 5 - 0xFFFFFFF0 is 21 in 32-bit arithmetic, and 5000 - 21 = 4979. A stamp 10 ms
// ahead would come out as an age of nearly 2^32 ms, so it has to be taken as age 0.
const StampCase stampCases[] = {
    {"stampedNow", 70000, 70000, 5000},
    {"stamped35MsAgo", 70000, 69965, 4965},
    {"acrossTheStampsWrap", 5, 0xFFFFFFF0u, 4979},
    {"aStampAfterNowCountsAsNow", 70000, 70010, 5000},
};

class StampedTime : public testing::TestWithParam<StampCase> {};

TEST_P(StampedTime, IsTheClocksNowLessTheEventsAge) {
  EXPECT_EQ(ui::StampedTimeMs(5000, GetParam().stampNow, GetParam().eventStamp), GetParam().time);
}

INSTANTIATE_TEST_SUITE_P(Stamps, StampedTime, testing::ValuesIn(stampCases),
                         test_support::CaseName{});

class InputTime : public ui_test::ToolkitFixture, public testing::Test {
 protected:
  InputTime() {
    pad.setBounds({0, 0, 50, 50});
    pad.OnMouseDown = [this](ui::Control&, MouseButton, ui::ShiftState, int, int) {
      seen.push_back(app.inputTimeMs());
    };
    // This copies the handler, so it must follow the assignment to OnMouseDown; before it, an
    // empty one would be copied.
    pad.OnMouseUp = pad.OnMouseDown;
    pad.OnMouseMove = [this](ui::Control&, ui::ShiftState, int, int) {
      seen.push_back(app.inputTimeMs());
    };
  }
  ui::Panel& pad = form.add<ui::Panel>("Pad");
  std::vector<std::int64_t> seen;
};

// A press and release the system stamped are handled as of their stamps; an event without one,
// and every move, as of when it is handled.
TEST_F(InputTime, IsTheStampTheHostGaveOrTheClocksNow) {
  // The clock reads 1000 here, so both stamps lie in the past. The later press without a stamp
  // gets 1020, which shows that an earlier stamp does not linger.
  app.mouseDown(form, MouseButton::Left, Shift::Left, {5, 5}, 960);
  app.mouseUp(form, MouseButton::Left, {}, {5, 5}, 990);
  clock.advance(20);
  app.mouseMove(form, {}, {6, 6});
  app.mouseDown(form, MouseButton::Left, Shift::Left, {6, 6});
  EXPECT_EQ(seen, (std::vector<std::int64_t>{960, 990, 1020, 1020}));
}

}  // namespace
