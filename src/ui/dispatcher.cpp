// The dispatcher: raw host input into control events (hit-testing, capture, clicks, double
// clicks, focus, keys) and the hover tracking behind hints and cursors.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/virtual_keys.h"
#include "ui/controls.h"
#include "ui/dispatch.h"
#include "ui/form.h"

namespace ui {

namespace {

namespace vk = base::vk;

// How far apart the two presses of a double click may lie, in pixels.
constexpr int DoubleClickSlop = 4;

const ShiftState AnyButton = Shift::Left | Shift::Right | Shift::Middle;

// The control that gets the mouse at `p` (in `container`'s coordinates): windowed children
// above graphic ones, later above earlier, children inside their container; invisible and
// disabled controls let the mouse through.
Control& controlAt(Container& container, Point p) {
  for (const bool windowedLayer : {true, false}) {
    const auto& children = container.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      Control& child = **it;
      if (child.windowed() != windowedLayer || !child.visible() || !child.enabled() ||
          !child.bounds().contains(p)) {
        continue;
      }
      if (auto* inner = dynamic_cast<Container*>(&child)) {
        return controlAt(*inner, {p.x - child.left(), p.y - child.top()});
      }
      return child;
    }
  }
  return container;
}

Point localPoint(const Control& control, Point inForm) {
  const Rect r = control.boundsInForm();
  return {inForm.x - r.left, inForm.y - r.top};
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

bool enabledChain(const Control& control) {
  for (const Control* c = &control; c; c = c->parent()) {
    if (!c->enabled()) return false;
  }
  return true;
}

bool tabStopOf(const Control& control) {
  if (auto* edit = dynamic_cast<const EditBox*>(&control)) return edit->tabStop();
  if (auto* button = dynamic_cast<const PushButton*>(&control)) return button->tabStop();
  if (auto* upDown = dynamic_cast<const UpDown*>(&control)) return upDown->tabStop();
  return false;
}

void collectFocusable(Container& container, std::vector<Control*>& out) {
  for (const auto& child : container.children()) {
    if (tabStopOf(*child)) out.push_back(child.get());
    if (auto* inner = dynamic_cast<Container*>(child.get())) collectFocusable(*inner, out);
  }
}

// Tab and Shift+Tab: the next control of the tab order that can take the focus.
void moveFocus(Form& form, bool forward) {
  std::vector<Control*> order = form.tabOrder();
  if (order.empty()) collectFocusable(form, order);
  const auto count = static_cast<int>(order.size());
  if (count == 0) return;
  const auto current = std::find(order.begin(), order.end(), form.focused());
  int index =
      current == order.end() ? (forward ? -1 : count) : static_cast<int>(current - order.begin());
  for (int tried = 0; tried < count; ++tried) {
    index = ((forward ? index + 1 : index - 1) % count + count) % count;
    Control* candidate = order[static_cast<std::size_t>(index)];
    if (tabStopOf(*candidate) && candidate->showing() && enabledChain(*candidate)) {
      form.setFocus(candidate);
      return;
    }
  }
}

}  // namespace

void Application::mouseDown(Form& form, MouseButton button, ShiftState shift, Point at) {
  if (busy_) return;
  guarded([&] { dispatchMouseDown(form, button, shift, at); });
}

void Application::mouseMove(Form& form, ShiftState shift, Point at) {
  if (busy_) return;
  guarded([&] { dispatchMouseMove(form, shift, at); });
}

void Application::mouseUp(Form& form, MouseButton button, ShiftState shift, Point at) {
  if (busy_) return;
  guarded([&] { dispatchMouseUp(form, button, shift, at); });
}

void Application::mouseLeave(Form& form) {
  Dispatch& d = *dispatch_;
  if (d.hoverForm != &form) return;
  hideHint();
  d.hoverForm = nullptr;
  d.hovered = nullptr;
  d.hintArmed = false;
}

void Application::keyDown(Form& form, std::uint16_t key, ShiftState shift) {
  if (busy_) return;
  guarded([&] { dispatchKeyDown(form, key, shift); });
}

void Application::character(Form& form, char key) {
  if (busy_) return;
  guarded([&] { dispatchCharacter(form, key); });
}

void Application::dispatchMouseDown(Form& form, MouseButton button, ShiftState shift, Point at) {
  Dispatch& d = *dispatch_;
  hideHint();
  d.hintArmed = false;
  const bool capturing = d.captured && d.captureForm == &form;
  Control& target = capturing ? *d.captured : controlAt(form, at);
  d.captured = &target;
  d.captureForm = &form;

  const std::int64_t now = clock_.nowMs();
  bool isDouble = shift.has(Shift::Double);
  if (button == MouseButton::Left && !isDouble && detectDoubleClicks && d.pressRemembered &&
      d.pressForm == &form && now - d.pressMs <= doubleClickMs &&
      std::abs(at.x - d.pressAt.x) <= DoubleClickSlop &&
      std::abs(at.y - d.pressAt.y) <= DoubleClickSlop) {
    isDouble = true;
  }
  // A double click ends the pair: a third press starts a new one.
  d.pressRemembered = button == MouseButton::Left && !isDouble;
  d.pressForm = &form;
  d.pressAt = at;
  d.pressMs = now;
  if (isDouble) shift = shift.with(Shift::Double);
  // Only a left press may click; other buttons pressed meanwhile do not cancel it.
  if (button == MouseButton::Left) d.clickCandidate = isDouble ? nullptr : &target;

  const Point p = localPoint(target, at);
  if (auto* edit = dynamic_cast<EditBox*>(&target)) {
    form.setFocus(edit);
    if (button == MouseButton::Left) edit->placeCaret(p.x);
  }
  if (auto* pushButton = dynamic_cast<PushButton*>(&target);
      pushButton && button == MouseButton::Left) {
    if (pushButton->tabStop()) form.setFocus(pushButton);
    pushButton->setDown(true);
  }
  // Only the left button double-clicks; the others' second press merely holds the flag.
  if (isDouble && button == MouseButton::Left && target.OnDblClick) target.OnDblClick(target);
  if (target.OnMouseDown) target.OnMouseDown(target, button, shift, p.x, p.y);
  if (auto* upDown = dynamic_cast<UpDown*>(&target); upDown && button == MouseButton::Left) {
    upDown->step(p.y < upDown->height() / 2 ? UpDownDirection::Up : UpDownDirection::Down);
  }
}

void Application::dispatchMouseUp(Form& form, MouseButton button, ShiftState shift, Point at) {
  Dispatch& d = *dispatch_;
  const bool capturing = d.captured && d.captureForm == &form;
  Control& target = capturing ? *d.captured : controlAt(form, at);
  const Point p = localPoint(target, at);
  const bool inside = Rect{0, 0, target.width(), target.height()}.contains(p);
  const bool click = button == MouseButton::Left && d.clickCandidate == &target && inside;
  if (button == MouseButton::Left) d.clickCandidate = nullptr;
  if (!anyButtonHeld(shift)) {
    d.captured = nullptr;
    d.captureForm = nullptr;
  }
  if (auto* pushButton = dynamic_cast<PushButton*>(&target);
      pushButton && button == MouseButton::Left) {
    pushButton->setDown(false);
  }
  if (click && target.OnClick) target.OnClick(target);
  if (target.OnMouseUp) target.OnMouseUp(target, button, shift, p.x, p.y);
  if (!d.captured) trackHover(form, at);
}

void Application::dispatchMouseMove(Form& form, ShiftState shift, Point at) {
  Dispatch& d = *dispatch_;
  const bool capturing = d.captured && d.captureForm == &form;
  if (!capturing) trackHover(form, at);
  Control& target = capturing ? *d.captured : controlAt(form, at);
  const Point p = localPoint(target, at);
  if (auto* pushButton = dynamic_cast<PushButton*>(&target); pushButton && capturing) {
    pushButton->setDown(shift.has(Shift::Left) &&
                        Rect{0, 0, target.width(), target.height()}.contains(p));
  }
  if (target.OnMouseMove) target.OnMouseMove(target, shift, p.x, p.y);
}

void Application::trackHover(Form& form, Point at) {
  Dispatch& d = *dispatch_;
  Control& under = controlAt(form, at);
  d.pointer = at;
  if (&under != d.hovered || &form != d.hoverForm) {
    hideHint();
    d.hovered = &under;
    d.hoverForm = &form;
    d.hoverSinceMs = clock_.nowMs();
    d.hintArmed = true;
  }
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
    if (now >= d.hintShownMs + hintHideMs) hideHint();
    return;
  }
  if (!d.hintArmed || !d.hovered || d.captured || now < d.hoverSinceMs + hintPauseMs) return;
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
  if (!d.hintShown || !control.contains(*d.hovered)) return;
  const std::string text = effectiveHint(d.hovered);
  if (text == d.hintText) return;
  if (text.empty()) {
    hideHint();
    return;
  }
  d.hintText = text;
  host_.showHint(*d.hoverForm, d.pointer, text);
}

void Application::hideHint() {
  Dispatch& d = *dispatch_;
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
    if (key == 0) return;
  }
  if (key == vk::Tab && !shift.has(Shift::Ctrl) && !shift.has(Shift::Alt)) {
    moveFocus(form, !shift.has(Shift::Shift));
    return;
  }
  if (auto* edit = dynamic_cast<EditBox*>(focused)) {
    if (edit->OnKeyDown) edit->OnKeyDown(*edit, key, shift);
    if (key != 0) edit->editKey(key, shift);
  } else if (auto* pushButton = dynamic_cast<PushButton*>(focused)) {
    if ((key == vk::Space || key == vk::Return) && pushButton->OnClick)
      pushButton->OnClick(*pushButton);
  } else if (auto* upDown = dynamic_cast<UpDown*>(focused)) {
    if (key == vk::Up) upDown->step(UpDownDirection::Up);
    if (key == vk::Down) upDown->step(UpDownDirection::Down);
  }
}

void Application::dispatchCharacter(Form& form, char key) {
  Control* focused = form.focused();
  if ((form.keyPreview() || !focused) && form.OnKeyPress) {
    form.OnKeyPress(form, key);
    if (key == 0) return;
  }
  auto* edit = dynamic_cast<EditBox*>(focused);
  if (!edit) return;
  if (edit->OnKeyPress) edit->OnKeyPress(*edit, key);
  if (key != 0) edit->editCharacter(key);
}

}  // namespace ui
