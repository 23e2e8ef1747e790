// One handler per event slot: the event table binds each event of each control once, and a
// second binding of one slot fails at once instead of silently replacing the first.
#pragma once

#include <concepts>
#include <stdexcept>
#include <string>
#include <utility>

#include "ui/control.h"
#include "ui/form.h"
#include "ui/timer.h"

namespace app {

// An event of a kind of object (a control, a form, a timer), named for the failure's words.
template <typename Owner, typename Event>
struct EventSlot {
  const char* name;
  Event Owner::*member;
};

inline constexpr EventSlot<ui::Control, ui::NotifyEvent> Click{"OnClick", &ui::Control::OnClick};
inline constexpr EventSlot<ui::Control, ui::NotifyEvent> DblClick{"OnDblClick",
                                                                  &ui::Control::OnDblClick};
inline constexpr EventSlot<ui::Control, ui::MouseEvent> MouseDown{"OnMouseDown",
                                                                  &ui::Control::OnMouseDown};
inline constexpr EventSlot<ui::Control, ui::MouseMoveEvent> MouseMove{"OnMouseMove",
                                                                      &ui::Control::OnMouseMove};
inline constexpr EventSlot<ui::Control, ui::MouseEvent> MouseUp{"OnMouseUp",
                                                                &ui::Control::OnMouseUp};
inline constexpr EventSlot<ui::Control, ui::KeyEvent> KeyDown{"OnKeyDown", &ui::Control::OnKeyDown};
inline constexpr EventSlot<ui::Control, ui::KeyPressEvent> KeyPress{"OnKeyPress",
                                                                    &ui::Control::OnKeyPress};
inline constexpr EventSlot<ui::Control, ui::NotifyEvent> Exit{"OnExit", &ui::Control::OnExit};
inline constexpr EventSlot<ui::Form, ui::NotifyEvent> Show{"OnShow", &ui::Form::OnShow};
inline constexpr EventSlot<ui::Form, ui::NotifyEvent> Close{"OnClose", &ui::Form::OnClose};
inline constexpr EventSlot<ui::Timer, std::function<void(ui::Timer&)>> Tick{"OnTimer",
                                                                            &ui::Timer::OnTimer};

// A slot bound twice: a fault of the event table, raised while the window is being built, so
// that every test that builds the console fails on it.
class SlotBoundTwice : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Binds `handler` to the slot of `target`, which must hold no handler yet.
template <typename Target, typename Owner, typename Event, typename Handler>
requires std::derived_from<Target, Owner>
void bind(Target& target, const EventSlot<Owner, Event>& slot, Handler&& handler) {
  Event& event = static_cast<Owner&>(target).*slot.member;
  if (event) throw SlotBoundTwice(target.name() + "." + slot.name + " is bound twice");
  event = std::forward<Handler>(handler);
}

// A handler as a toolkit event: the member `handler` of `target`, called with the event's values.
template <typename Target, typename... Args>
auto to(Target& target, void (Target::*handler)(Args...)) {
  return [&target, handler](Args... args) { (target.*handler)(args...); };
}

}  // namespace app
