// One handler per event slot: every window's event table, the controller's timer and the
// press hook bind each event once, and a second binding of one slot fails at once instead of
// silently replacing the first.
#pragma once

#include <concepts>
#include <stdexcept>
#include <string>
#include <utility>

#include "ui/application.h"
#include "ui/control.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/list_view.h"
#include "ui/timer.h"

namespace ui {

// An event of a kind of object (a control, a form, a timer), named for the failure's words.
template <typename Owner, typename Event>
struct EventSlot {
  const char* name;
  Event Owner::*member;
};

inline constexpr EventSlot<Control, NotifyEvent> Click{"OnClick", &Control::OnClick};
inline constexpr EventSlot<Control, NotifyEvent> DblClick{"OnDblClick", &Control::OnDblClick};
inline constexpr EventSlot<Control, MouseEvent> MouseDown{"OnMouseDown", &Control::OnMouseDown};
inline constexpr EventSlot<Control, MouseMoveEvent> MouseMove{"OnMouseMove", &Control::OnMouseMove};
inline constexpr EventSlot<Control, MouseEvent> MouseUp{"OnMouseUp", &Control::OnMouseUp};
inline constexpr EventSlot<Control, KeyEvent> KeyDown{"OnKeyDown", &Control::OnKeyDown};
inline constexpr EventSlot<Control, KeyPressEvent> KeyPress{"OnKeyPress", &Control::OnKeyPress};
inline constexpr EventSlot<Control, NotifyEvent> Exit{"OnExit", &Control::OnExit};
inline constexpr EventSlot<Form, NotifyEvent> Show{"OnShow", &Form::OnShow};
inline constexpr EventSlot<Form, NotifyEvent> Close{"OnClose", &Form::OnClose};
inline constexpr EventSlot<Timer, std::function<void(Timer&)>> Tick{"OnTimer", &Timer::OnTimer};
inline constexpr EventSlot<UpDown, std::function<void(Control&, UpDownDirection)>> Change{
    "OnChange", &UpDown::OnChange};
inline constexpr EventSlot<EditBox, NotifyEvent> TextChange{"OnChange", &EditBox::OnChange};
inline constexpr EventSlot<ListView, std::function<void(ListView&, int)>> ColumnClick{
    "OnColumnClick", &ListView::OnColumnClick};
// The application's hook on every press, before the pressed control hears of it.
inline constexpr EventSlot<Application, std::function<bool(Control&, MouseButton)>> Press{
    "OnPress", &Application::OnPress};

// A slot bound twice: a fault of an event table, raised while its window is being built, so
// that every test that builds the console fails on it.
class SlotBoundTwice : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// The name a failure gives the slot's owner: its own, or for the application, which has none,
// the word.
template <typename Target>
std::string ownerName(const Target& target) {
  if constexpr (requires { target.name(); }) {
    return target.name();
  } else {
    return "Application";
  }
}

// Binds `handler` to the slot of `target`, which must hold no handler yet.
template <typename Target, typename Owner, typename Event, typename Handler>
requires std::derived_from<Target, Owner>
void bind(Target& target, const EventSlot<Owner, Event>& slot, Handler&& handler) {
  Event& event = static_cast<Owner&>(target).*slot.member;
  if (event) throw SlotBoundTwice(ownerName(target) + "." + slot.name + " is bound twice");
  event = std::forward<Handler>(handler);
}

// A handler as a toolkit event: the member `handler` of `target`, called with the event's values.
template <typename Target, typename Result, typename... Args>
auto to(Target& target, Result (Target::*handler)(Args...)) {
  return [&target, handler](Args... args) { return (target.*handler)(args...); };
}

}  // namespace ui
