// The dispatcher: raw host input into control events (hit-testing, capture, clicks, double
// clicks, focus, keys) and the hover tracking behind hints and cursors.
#include <algorithm>
#include <vector>

#include "base/virtual_keys.h"
#include "ui/dispatch.h"
#include "ui/form.h"

namespace ui {

namespace {

namespace vk = base::vk;

const ShiftState AnyButton = Shift::Left | Shift::Right | Shift::Middle;

// The result may be negative or exceed the control's size while the mouse is captured: with the
// control at left 100 and the pointer at 90, x is -10.
Point localPoint(const Control& control, Point inForm) {
  const Rect r = control.boundsInForm();
  return {inForm.x - r.left, inForm.y - r.top};
}

bool inside(const Control& control, Point local) {
  return Rect{0, 0, control.width(), control.height()}.contains(local);
}

bool anyButtonHeld(ShiftState shift) {
  return (shift.bits() & AnyButton.bits()) != 0;
}

// The hint a control shows: its own, else the nearest parent's.
std::string effectiveHint(const Control* control) {
  for (const Control* c = control; c; c = c->parent()) {
    if (!c->hint().empty()) return c->hint();
  }
  return {};
}

// One disabled parent is enough to keep Tab away from everything inside it.
bool enabledChain(const Control& control) {
  for (const Control* c = &control; c; c = c->parent()) {
    if (!c->enabled()) return false;
  }
  return true;
}

// Tab and Shift+Tab: the next control of the tab order that can take the focus.
void moveFocus(Form& form, bool forward) {
  std::vector<Control*> order = form.tabOrder();
  if (order.empty()) form.appendTabStops(order);
  const auto count = static_cast<int>(order.size());
  if (count == 0) return;
  const auto current = std::find(order.begin(), order.end(), form.focused());
  // When the focus is on no control of the order, the start lies just outside it, so the first
  // step lands on entry 0 going forward or on the last entry going back.
  int index =
      current == order.end() ? (forward ? -1 : count) : static_cast<int>(current - order.begin());
  // One full round at most, ending on the starting control itself; if no entry qualifies, the
  // focus stays where it is.
  for (int tried = 0; tried < count; ++tried) {
    // Adding count again corrects C++'s negative remainder: going back from index 0 of 4 gives -1
    // % 4 = -1, then 3.
    index = ((forward ? index + 1 : index - 1) % count + count) % count;
    Control* candidate = order[static_cast<std::size_t>(index)];
    if (candidate->tabStop() && candidate->showing() && enabledChain(*candidate)) {
      form.setFocus(candidate);
      return;
    }
  }
}

}  // namespace

std::int64_t StampedTimeMs(std::int64_t nowMs, std::uint32_t stampNow, std::uint32_t eventStamp) {
  // Subtracting unsigned and then reading the result as signed survives the wrap of the 32-bit
  // stamp: now 5 and event 0xFFFFFFFB give an age of 10, so a clock at 1000 yields 990. An event
  // stamped later than now has a negative age and counts as happening now.
  const auto age = static_cast<std::int32_t>(stampNow - eventStamp);
  return age > 0 ? nowMs - age : nowMs;
}

void Application::inputAt(std::optional<std::int64_t> timeMs) {
  inputTimeMs_ = timeMs ? *timeMs : clock_.nowMs();
}

void Application::mouseDown(Form& form, MouseButton button, ShiftState shift, Point at,
                            std::optional<std::int64_t> timeMs) {
  // Input arriving while busy is dropped, not queued, and the return comes before inputAt so that
  // the running handler keeps its own event's time.
  if (busy()) return;
  inputAt(timeMs);
  guarded([&] { dispatchMouseDown(form, button, shift, at); });
}

void Application::mouseMove(Form& form, ShiftState shift, Point at) {
  if (busy()) return;
  inputAt(std::nullopt);
  guarded([&] { dispatchMouseMove(form, shift, at); });
}

void Application::mouseUp(Form& form, MouseButton button, ShiftState shift, Point at,
                          std::optional<std::int64_t> timeMs) {
  if (busy()) return;
  inputAt(timeMs);
  guarded([&] { dispatchMouseUp(form, button, shift, at); });
}

void Application::mouseLeave(Form& form) {
  Dispatch& d = *dispatch_;
  // Runs even while busy, since it raises no control event. A leave from a form the pointer is no
  // longer tracked on is ignored, and the capture is kept so that a drag can go on outside.
  if (d.hoverForm != &form) return;
  hideHint();
  d.hoverForm = nullptr;
  d.hovered = nullptr;
  d.hintArmed = false;
}

void Application::mouseWheel(Form& form, Point at, int notches) {
  if (busy()) return;
  guarded([&] { form.controlAt(at).wheelTurned(notches); });
}

void Application::keyDown(Form& form, std::uint16_t key, ShiftState shift) {
  if (busy()) return;
  inputAt(std::nullopt);
  guarded([&] { dispatchKeyDown(form, key, shift); });
}

void Application::character(Form& form, char key) {
  if (busy()) return;
  inputAt(std::nullopt);
  guarded([&] { dispatchCharacter(form, key); });
}

void Application::dispatchMouseDown(Form& form, MouseButton button, ShiftState shift, Point at) {
  Dispatch& d = *dispatch_;
  hideHint();
  d.hintArmed = false;
  // While buttons are held, further presses go to the control that got the first one, wherever the
  // pointer is.
  const bool capturing = d.captured && d.captureForm == &form;
  Control& target = capturing ? *d.captured : form.controlAt(at);
  d.captured = &target;
  d.captureForm = &form;

  // The host marks the second press of a double click. Only a left press may click, and not
  // that one; other buttons pressed meanwhile do not cancel the click.
  const bool left = button == MouseButton::Left;
  const bool isDouble = shift.has(Shift::Double);
  // With no candidate after the second press of a double click, its release raises OnMouseUp but
  // no second OnClick.
  if (left) d.clickCandidate = isDouble ? nullptr : &target;

  // Once a press is taken, further buttons are swallowed without asking OnPress again, until the
  // release that leaves no button held clears the flag.
  if (d.pressTaken || (OnPress && OnPress(target, button))) {
    d.pressTaken = true;
    d.clickCandidate = nullptr;
    return;
  }
  const Point p = localPoint(target, at);
  // The focus moves first, so the control losing it has run its OnExit before the pressed
  // control's handlers start.
  if (target.takesFocusOnPress(button)) form.setFocus(&target);
  if (left) target.showPushed(true);
  target.pressStarted(button, p);
  // Only the left button double-clicks; the others' second press merely holds the flag.
  if (left && isDouble && target.OnDblClick) target.OnDblClick(target);
  if (target.OnMouseDown) target.OnMouseDown(target, button, shift, p.x, p.y);
  target.pressHandled(button, p);
}

void Application::dispatchMouseUp(Form& form, MouseButton button, ShiftState shift, Point at) {
  Dispatch& d = *dispatch_;
  const bool capturing = d.captured && d.captureForm == &form;
  Control& target = capturing ? *d.captured : form.controlAt(at);
  const Point p = localPoint(target, at);
  // Decided before the candidate and the capture are cleared below. A release outside the control
  // is no click, though it still gets OnMouseUp.
  const bool click =
      button == MouseButton::Left && d.clickCandidate == &target && inside(target, p);
  if (button == MouseButton::Left) d.clickCandidate = nullptr;
  // Copied before the reset, so that the last release of a taken press is withheld from the
  // control too.
  const bool taken = d.pressTaken;
  // The shift state no longer holds the released button: releasing right while left stays down
  // keeps the capture, releasing left as well ends it.
  if (!anyButtonHeld(shift)) {
    d.captured = nullptr;
    d.captureForm = nullptr;
    d.pressTaken = false;
  }
  if (taken) {
    if (!d.captured) trackHover(form, at);
    return;
  }
  if (button == MouseButton::Left) target.showPushed(false);
  if (click && target.OnClick) target.OnClick(target);
  if (target.OnMouseUp) target.OnMouseUp(target, button, shift, p.x, p.y);
  // Hover is not tracked during a capture, so it catches up here with whatever now lies under the
  // pointer, after the handlers may have moved or hidden controls.
  if (!d.captured) trackHover(form, at);
}

void Application::dispatchMouseMove(Form& form, ShiftState shift, Point at) {
  Dispatch& d = *dispatch_;
  const bool capturing = d.captured && d.captureForm == &form;
  if (!capturing) trackHover(form, at);
  Control& target = capturing ? *d.captured : form.controlAt(at);
  const Point p = localPoint(target, at);
  if (d.pressTaken) return;
  if (capturing) target.showPushed(shift.has(Shift::Left) && inside(target, p));
  if (target.OnMouseMove) target.OnMouseMove(target, shift, p.x, p.y);
}

void Application::trackHover(Form& form, Point at) {
  Dispatch& d = *dispatch_;
  Control& under = form.controlAt(at);
  d.pointer = at;
  // Only a change of control or form restarts the pause and arms the hint again; moving about
  // within one control does neither.
  if (&under != d.hovered || &form != d.hoverForm) {
    hideHint();
    d.hovered = &under;
    d.hoverForm = &form;
    d.hoverSinceMs = clock_.nowMs();
    d.hintArmed = true;
  }
  // Checked on each tracked move, not just on a change of control, because a control's cursor can
  // be changed while the pointer rests on it.
  if (d.cursorForm != &form || d.cursor != under.cursor()) {
    d.cursorForm = &form;
    d.cursor = under.cursor();
    host_.setCursor(form, d.cursor);
  }
}

void Application::updateHint() {
  Dispatch& d = *dispatch_;
  const std::int64_t now = clock_.nowMs();
  if (d.hintShown) {
    // A hint shown at 1000 with the default hintHideMs of 2500 goes away at the first call from
    // 3500 on.
    if (now >= d.hintShownMs + hintHideMs) hideHint();
    return;
  }
  if (!d.hintArmed || !d.hovered || d.captured || now < d.hoverSinceMs + hintPauseMs) return;
  // Disarmed before the text is looked up, so a control without a hint is tried once per hover and
  // not on each later call.
  d.hintArmed = false;
  const std::string text = effectiveHint(d.hovered);
  if (text.empty() || !d.hoverForm->showHints() || !d.hovered->showing()) return;
  d.hintShown = true;
  d.hintText = text;
  d.hintShownMs = now;
  host_.showHint(*d.hoverForm, d.pointer, text);
}

void Application::hintChanged(Control& control) {
  Dispatch& d = *dispatch_;
  // A change on a parent matters too, as the hovered control may be showing the parent's hint.
  if (!d.hintShown || !control.contains(*d.hovered)) return;
  const std::string text = effectiveHint(d.hovered);
  if (text == d.hintText) return;
  if (text.empty()) {
    hideHint();
    return;
  }
  d.hintText = text;
  // The start time is left alone, so new text does not prolong the display.
  host_.showHint(*d.hoverForm, d.pointer, text);
}

void Application::hideHint() {
  Dispatch& d = *dispatch_;
  // The host is told to hide only when a hint is up, which lets callers use this freely.
  if (!d.hintShown) return;
  d.hintShown = false;
  d.hintText.clear();
  host_.hideHint();
}

void Application::dispatchKeyDown(Form& form, std::uint16_t key, ShiftState shift) {
  hideHint();
  Control* focused = form.focused();
  // With key preview (or nothing focused) the form sees the key first.
  if ((form.keyPreview() || !focused) && form.OnKeyDown) {
    form.OnKeyDown(form, key, shift);
    // The handler gets the local key by reference: zero ends the dispatch, and any other value it
    // writes is what the steps below see.
    if (key == 0) return;
  }
  // Tab is used up here, so the focused control's OnKeyDown never sees it unless Ctrl or Alt is
  // held.
  if (key == vk::Tab && !shift.has(Shift::Ctrl) && !shift.has(Shift::Alt)) {
    moveFocus(form, !shift.has(Shift::Shift));
    return;
  }
  if (!focused) return;
  if (focused->OnKeyDown) focused->OnKeyDown(*focused, key, shift);
  if (key != 0) focused->keyHandled(key, shift);
}

void Application::dispatchCharacter(Form& form, char key) {
  Control* focused = form.focused();
  if ((form.keyPreview() || !focused) && form.OnKeyPress) {
    form.OnKeyPress(form, key);
    if (key == 0) return;
  }
  if (!focused) return;
  if (focused->OnKeyPress) focused->OnKeyPress(*focused, key);
  // The control's own editing comes after its handler, which can therefore replace or swallow the
  // character first.
  if (key != 0) focused->characterHandled(key);
}

}  // namespace ui
