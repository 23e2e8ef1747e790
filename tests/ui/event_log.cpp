// The event log behind the dispatcher and keyboard tests.
#include "event_log.h"

namespace ui_test {

// Turns control events into short text lines, which the tests compare with the lists they expect.
// The watch functions set handlers that append to the fixture's one log, so events from several
// controls keep the order in which they were raised. The describe() functions give shift states
// and buttons their fixed spelling, and takeLog() hands over the lines and starts afresh.
std::string describe(ui::ShiftState shift) {
  // The order here fixes the order in the text, however the state was put together: Left with
  // Double always gives "[Left,Double]", and no flags give "[]".
  static const std::pair<ui::Shift, const char*> names[] = {
      {ui::Shift::Shift, "Shift"},  {ui::Shift::Alt, "Alt"},     {ui::Shift::Ctrl, "Ctrl"},
      {ui::Shift::Left, "Left"},    {ui::Shift::Right, "Right"}, {ui::Shift::Middle, "Middle"},
      {ui::Shift::Double, "Double"}};
  std::string text;
  for (const auto& [flag, name] : names) {
    if (!shift.has(flag)) continue;
    if (!text.empty()) text += ',';
    text += name;
  }
  return "[" + text + "]";
}

std::string describe(ui::MouseButton button) {
  switch (button) {
    case ui::MouseButton::Left: return "Left";
    case ui::MouseButton::Right: return "Right";
    case ui::MouseButton::Middle: return "Middle";
  }
  // Reached only for a value outside the enumeration.
  return "?";
}

ToolkitFixture::ToolkitFixture() {
  form.setClientSize(200, 100);
  form.show();
}

// Replaces mouse handlers set earlier, so a test that needs its own must set it after this call.
void ToolkitFixture::watchMouse(ui::Control& control) {
  const std::string name = control.name();
  // Builds a handler for the given event name; keeping the bare pointer works because the names
  // are string literals.
  auto button = [this, name](const char* event) {
    return [this, name, event](ui::Control&, ui::MouseButton b, ui::ShiftState s, int x, int y) {
      log.push_back(name + "." + event + "(" + describe(b) + "," + describe(s) + "," +
                    std::to_string(x) + "," + std::to_string(y) + ")");
    };
  };
  control.OnMouseDown = button("MouseDown");
  control.OnMouseUp = button("MouseUp");
  control.OnMouseMove = [this, name](ui::Control&, ui::ShiftState s, int x, int y) {
    log.push_back(name + ".MouseMove(" + describe(s) + "," + std::to_string(x) + "," +
                  std::to_string(y) + ")");
  };
  control.OnClick = [this, name](ui::Control&) { log.push_back(name + ".Click"); };
  control.OnDblClick = [this, name](ui::Control&) { log.push_back(name + ".DblClick"); };
}

void ToolkitFixture::watchKeys(ui::EditBox& edit) {
  const std::string name = edit.name();
  // The key comes by reference and is left unchanged, so watching does not swallow it.
  edit.OnKeyDown = [this, name](ui::Control&, std::uint16_t& key, ui::ShiftState s) {
    log.push_back(name + ".KeyDown(" + std::to_string(key) + "," + describe(s) + ")");
  };
  edit.OnKeyPress = [this, name](ui::Control&, char& key) {
    log.push_back(name + ".KeyPress(" + std::string(1, key) + ")");
  };
  edit.OnExit = [this, name](ui::Control&) { log.push_back(name + ".Exit"); };
}

void ToolkitFixture::watchFormKeys() {
  form.OnKeyDown = [this](ui::Control&, std::uint16_t& key, ui::ShiftState s) {
    log.push_back("Form.KeyDown(" + std::to_string(key) + "," + describe(s) + ")");
  };
  form.OnKeyPress = [this](ui::Control&, char& key) {
    log.push_back("Form.KeyPress(" + std::string(1, key) + ")");
  };
}

std::vector<std::string> ToolkitFixture::takeLog() {
  std::vector<std::string> taken = std::move(log);
  // A moved-from vector may hold anything, so it is cleared to be surely empty for the next
  // events.
  log.clear();
  return taken;
}

}  // namespace ui_test
