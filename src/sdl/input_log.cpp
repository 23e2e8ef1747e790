// The host's input log.
#include "sdl/input_log.h"

#include <cstdlib>

namespace sdl {
namespace {

const char* buttonText(ui::MouseButton button) {
  switch (button) {
    case ui::MouseButton::Left: return "left";
    case ui::MouseButton::Right: return "right";
    case ui::MouseButton::Middle: return "middle";
  }
  // Any value outside the three named buttons is written as "?", so the line keeps its number of
  // fields.
  return "?";
}

std::string pointText(ui::Point at) {
  return std::to_string(at.x) + "," + std::to_string(at.y);
}

}  // namespace

// The names come out in the table's order, not in the order of pressing: Left held first, then
// Ctrl, gives "Ctrl|Left".
std::string shiftText(ui::ShiftState shift) {
  const struct {
    ui::Shift flag;
    const char* name;
  } flags[] = {{ui::Shift::Shift, "Shift"},  {ui::Shift::Alt, "Alt"},
               {ui::Shift::Ctrl, "Ctrl"},    {ui::Shift::Left, "Left"},
               {ui::Shift::Right, "Right"},  {ui::Shift::Middle, "Middle"},
               {ui::Shift::Double, "Double"}};
  std::string text;
  for (const auto& f : flags) {
    if (!shift.has(f.flag)) continue;
    if (!text.empty()) text += '|';
    text += f.name;
  }
  return text.empty() ? "-" : text;
}

InputLog InputLog::fromEnvironment() {
  const char* path = std::getenv("CORVANE_INPUT_LOG");
  // An unset variable comes back from getenv as a null pointer, which std::string must not be
  // built from; the empty path stands for no log.
  return InputLog(path ? path : "");
}

InputLog::InputLog(const std::string& path) {
  // Append mode keeps the lines of earlier runs. A file that cannot be opened leaves the stream
  // closed, so on() stays false and the program runs on without a log or an error.
  if (!path.empty()) file_.open(path, std::ios::app);
}

void InputLog::mouseButton(bool down, const std::string& form, ui::MouseButton button,
                           ui::ShiftState shift, ui::Point at) {
  if (!on()) return;
  write(std::string(down ? "down " : "up ") + form + " " + buttonText(button) + " " +
        shiftText(shift) + " " + pointText(at));
}

void InputLog::mouseMove(const std::string& form, ui::ShiftState shift, ui::Point at) {
  // Every mouse move passes here: no text is built while the log is off.
  if (!on()) return;
  write("move " + form + " " + shiftText(shift) + " " + pointText(at));
}

void InputLog::keyDown(const std::string& form, std::uint16_t key, ui::ShiftState shift) {
  if (!on()) return;
  write("key " + form + " " + std::to_string(key) + " " + shiftText(shift));
}

void InputLog::character(const std::string& form, char c) {
  if (!on()) return;
  // The cast keeps codes in 0..255: where char is signed, byte 0xE9 would otherwise be written as
  // -23 instead of 233.
  write("char " + form + " " + std::to_string(static_cast<unsigned char>(c)));
}

void InputLog::write(const std::string& line) {
  file_ << line << std::endl;  // flushed at once: the run reads it while the program runs
}

}  // namespace sdl
