// The toolkit's one dispatcher: forms, timers, raw host input into control events, the error
// report.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/geometry.h"
#include "ui/shift_state.h"

namespace ui {

class Clock;
class Control;
class FontEngine;
class Form;
class Host;
class Timer;

class Application {
 public:
  Application(Host& host, Clock& clock, FontEngine& fonts);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  Host& host() { return host_; }
  Clock& clock() { return clock_; }
  FontEngine& fonts() { return fonts_; }
  // The caption of the error report.
  const std::string& title() const { return title_; }
  void setTitle(const std::string& title) { title_ = title; }
  Form* mainForm() const { return forms_.empty() ? nullptr : forms_.front(); }
  const std::vector<Form*>& forms() const { return forms_; }
  bool quitRequested() const { return quit_; }

  // Raw input from the host, positions in the form's client area. The shift state is the one
  // the system reports with the event: a press includes the pressed button, a release no
  // longer holds the released one. The host counts double clicks: the second press of one
  // holds Shift::Double, whatever the button. A press or release may bring `timeMs`, when it
  // happened on the clock as the system stamped it (StampedTimeMs), which can lie before it is
  // handled; without it, and for every other event, the event happens when it is handled.
  void mouseDown(Form& form, MouseButton button, ShiftState shift, Point at,
                 std::optional<std::int64_t> timeMs = std::nullopt);
  void mouseMove(Form& form, ShiftState shift, Point at);
  void mouseUp(Form& form, MouseButton button, ShiftState shift, Point at,
               std::optional<std::int64_t> timeMs = std::nullopt);
  void mouseLeave(Form& form);
  // The wheel turned over `at`: notches away from the user positive. It goes to the control
  // under the pointer.
  void mouseWheel(Form& form, Point at, int notches);
  // A key went down: a Windows virtual-key code with the modifier keys held.
  void keyDown(Form& form, std::uint16_t key, ShiftState shift);
  // A typed character (Windows-1252), Backspace 8, Enter 13, Ctrl+A 1, Ctrl+C 3, Ctrl+V 22,
  // Ctrl+X 24.
  void character(Form& form, char key);
  // The close box, the system menu's Close or Alt+F4.
  void closeRequested(Form& form);

  // Fires each enabled timer whose deadline has come (once, then the next deadline is a whole
  // interval later, skipping periods missed) and shows a pending hint; never while a handler runs,
  // but also while the error report is shown.
  void runDueTimers();
  // The earliest moment runDueTimers has work, on the clock; INT64_MAX when none.
  std::int64_t nextDeadline() const;

  // Runs a handler; an exception ends it and is shown by the general error report once the
  // handler has ended, so that the timers run on while the report is up (a message box runs the
  // windows' messages until OK). A failure raised while a report is shown waits until it is
  // closed, unless the same text is shown or waits already: reports never stack. Inside a
  // running handler (a handler that shows a form, hides a focused edit box, ...) the nested one
  // runs plainly and its exception ends the outer handler too.
  void guarded(const std::function<void()>& handler);
  // True while a handler runs or the error report is shown: input waits meanwhile.
  bool busy() const { return busy_ || reporting_; }

  // When the input event being handled happened, on the clock: what a handler that times the
  // user's hand reads, as a Windows program reads GetMessageTime.
  std::int64_t inputTimeMs() const { return inputTimeMs_; }

  // Told of every press before the pressed control's own handlers: the control the press
  // went to and its button. MIDI learn watches which control the user touches. True takes the
  // press: the control sees neither it nor the moves and releases until every button is up.
  std::function<bool(Control& pressed, MouseButton button)> OnPress;

  int hintPauseMs = 500;
  int hintHideMs = 2500;

 private:
  friend class Control;
  friend class Form;
  friend class Timer;
  struct Dispatch;

  void addForm(Form& form);
  void removeForm(Form& form);
  void addTimer(Timer& timer);
  void removeTimer(Timer& timer);
  // A control's hint text changed: a tooltip showing it follows.
  void hintChanged(Control& control);
  void dispatchMouseDown(Form& form, MouseButton button, ShiftState shift, Point at);
  void dispatchMouseUp(Form& form, MouseButton button, ShiftState shift, Point at);
  void dispatchMouseMove(Form& form, ShiftState shift, Point at);
  void dispatchKeyDown(Form& form, std::uint16_t key, ShiftState shift);
  void dispatchCharacter(Form& form, char key);
  void trackHover(Form& form, Point at);
  void updateHint();
  void hideHint();
  void report(std::string message);
  void inputAt(std::optional<std::int64_t> timeMs);

  Host& host_;
  Clock& clock_;
  FontEngine& fonts_;
  std::string title_ = "Corvane";
  std::vector<Form*> forms_;
  std::vector<Timer*> timers_;
  std::int64_t inputTimeMs_ = 0;
  bool quit_ = false;
  bool busy_ = false;
  bool reporting_ = false;
  std::string shownReport_;
  std::vector<std::string> waitingReports_;
  // Dispatcher state (capture, the pending click, hover, hints) is the implementation's own.
  std::unique_ptr<Dispatch> dispatch_;
};

}  // namespace ui
