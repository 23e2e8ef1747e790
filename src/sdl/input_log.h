// A log of the raw input the host hands to the toolkit, one line per call, for the runs under
// Xvfb to check what arrived: CORVANE_INPUT_LOG names the file (off when unset).
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "ui/geometry.h"
#include "ui/shift_state.h"

namespace sdl {

// "Shift|Alt|Ctrl|Left|Right|Middle|Double" with the flags held, "-" for none.
std::string shiftText(ui::ShiftState shift);

class InputLog {
 public:
  static InputLog fromEnvironment();
  explicit InputLog(const std::string& path = "");

  // down|up <form> left|right|middle <shift> <x>,<y>
  void mouseButton(bool down, const std::string& form, ui::MouseButton button, ui::ShiftState shift,
                   ui::Point at);
  // move <form> <shift> <x>,<y>
  void mouseMove(const std::string& form, ui::ShiftState shift, ui::Point at);
  // key <form> <virtual key> <shift>
  void keyDown(const std::string& form, std::uint16_t key, ui::ShiftState shift);
  // char <form> <code>
  void character(const std::string& form, char c);

 private:
  bool on() const { return file_.is_open(); }
  void write(const std::string& line);

  std::ofstream file_;
};

}  // namespace sdl
