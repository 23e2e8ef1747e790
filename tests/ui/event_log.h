// A form on a recording host with a log of the events its controls raise.
#pragma once

#include <string>
#include <vector>

#include "support/toolkit/headless_fonts.h"
#include "support/toolkit/manual_clock.h"
#include "support/toolkit/recording_host.h"
#include "ui/application.h"
#include "ui/controls.h"
#include "ui/form.h"

namespace ui_test {

// "[Shift,Left,Double]": the flags held, in a fixed order.
std::string describe(ui::ShiftState shift);
std::string describe(ui::MouseButton button);

struct ToolkitFixture {
  ToolkitFixture();

  // Logs every mouse event of `control` as "Name.Event(args)".
  void watchMouse(ui::Control& control);
  // Logs OnKeyDown, OnKeyPress and OnExit of an edit box, and its clicks.
  void watchKeys(ui::EditBox& edit);
  void watchFormKeys();
  // The log since the last call.
  std::vector<std::string> takeLog();

  toolkit_test::ManualClock clock{1000};
  toolkit_test::RecordingHost host;
  ui::Application app{host, clock, toolkit_test::headlessFonts()};
  ui::Form form{app, "Form"};
  std::vector<std::string> log;
};

}  // namespace ui_test
