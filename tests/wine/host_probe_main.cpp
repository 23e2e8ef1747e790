// A small form in the Windows host, for the Wine runs: every mouse and key event it gets is
// written to a log file (first argument), so that input sent with xdotool can be checked with
// its buttons, shift states and positions; it also shows both font faces, a hint and the error
// report. When it is shown it writes what the system made of its window. F9 keeps it busy for a
// while, and a press on Late that waited meanwhile says whether it came as of its own time.
#include <windows.h>

#include <fstream>
#include <memory>
#include <string>

#include "base/errors.h"
#include "base/virtual_keys.h"
#include "ui/application.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "win32/gdi_font_engine.h"
#include "win32/system_clock.h"
#include "win32/window_host.h"

namespace {

// F9, and how long it keeps the probe busy, in ms.
constexpr std::uint16_t BusyKey = base::vk::F1 + 8;
constexpr int BusyMs = 400;

const char* buttonName(ui::MouseButton button) {
  switch (button) {
    case ui::MouseButton::Left: return "Left";
    case ui::MouseButton::Right: return "Right";
    case ui::MouseButton::Middle: break;
  }
  // Middle breaks out of the switch to here, so the function returns a name on every path.
  return "Middle";
}

// The shift state as letters: Shift, Alt, Ctrl, Left, Right, Middle, Double; "-" when empty.
std::string shiftText(ui::ShiftState shift) {
  // The table's order is the order of the letters in the log: Ctrl with the left button is written
  // "CL", whichever was pressed first.
  static constexpr struct {
    ui::Shift flag;
    char letter;
  } Letters[] = {{ui::Shift::Shift, 'S'}, {ui::Shift::Alt, 'A'},   {ui::Shift::Ctrl, 'C'},
                 {ui::Shift::Left, 'L'},  {ui::Shift::Right, 'R'}, {ui::Shift::Middle, 'M'},
                 {ui::Shift::Double, 'D'}};
  std::string text;
  for (const auto& letter : Letters) {
    if (shift.has(letter.flag)) text += letter.letter;
  }
  // The dash keeps the field from being empty, so a log line split at its spaces has its fields in
  // the same places with or without a shift state.
  return text.empty() ? "-" : text;
}

std::shared_ptr<const ui::Bitmap> probeIcon() {
  auto icon = std::make_shared<ui::Bitmap>(32, 32, 0x383838);
  icon->fill({8, 8, 16, 16}, 0xFF8060);
  return icon;
}

class ProbeForm final : public ui::Form {
 public:
  ProbeForm(ui::Application& app, const std::string& logPath)
      : ui::Form(app, "Probe"), log_(logPath, std::ios::trunc) {
    setCaption("Host probe");
    setClientSize(320, 200);
    setCentred(true);
    setColor(0x383838);
    setKeyPreview(true);
    OnKeyDown = [this](ui::Control&, std::uint16_t& key, ui::ShiftState shift) {
      write("key " + std::to_string(key) + " " + shiftText(shift));
      if (key == BusyKey) Sleep(BusyMs);
    };
    OnClose = [this](ui::Control&) { write("close"); };

    ui::Panel& pad = add<ui::Panel>("Pad");
    pad.setBounds({10, 10, 140, 80});
    pad.setColor(0xFF8060);
    pad.setCaption("Pad");
    pad.setHint("Pad hint");
    watchMouse(pad);

    ui::Panel& fail = add<ui::Panel>("Fail");
    fail.setBounds({170, 10, 140, 40});
    fail.setColor(0x8050E0);
    fail.setCaption("Fail");
    fail.OnClick = [](ui::Control&) { throw base::IoError(5, "open"); };

    ui::EditBox& entry = add<ui::EditBox>("Entry");
    entry.setBounds({170, 60, 140, 20});
    entry.OnKeyPress = [this](ui::Control&, char& key) {
      write("char " + std::to_string(static_cast<unsigned char>(key)));
    };

    ui::Panel& late = add<ui::Panel>("Late");
    late.setBounds({170, 85, 140, 20});
    late.setColor(0x60C060);
    late.setCaption("Late");
    late.OnMouseDown = [this](ui::Control&, ui::MouseButton, ui::ShiftState, int, int) {
      const std::int64_t waitedMs = application().clock().nowMs() - application().inputTimeMs();
      write(waitedMs >= BusyMs / 2 ? "Late: as of the press" : "Late: as of its handling");
    };

    addLabel("Tahoma", {10, 110, 300, 20}, "Tahoma 13: 0:00,00 remaining");
    addLabel("MS Sans Serif", {10, 140, 300, 20}, "MS Sans Serif 13: Options");
    setIcon(probeIcon());
    OnShow = [this](ui::Control&) { describeWindow(); };
  }

 private:
  // Each event becomes one line that starts with its kind and the control's name, such as "down
  // Pad Left L 12,34". A move has no button field. The name comes from the sender, so the same
  // handlers can serve other controls.
  void watchMouse(ui::Control& control) {
    control.OnMouseDown = [this](ui::Control& sender, ui::MouseButton button, ui::ShiftState shift,
                                 int x, int y) {
      write("down " + sender.name() + " " + buttonName(button) + " " + shiftText(shift) + " " +
            std::to_string(x) + "," + std::to_string(y));
    };
    control.OnMouseUp = [this](ui::Control& sender, ui::MouseButton button, ui::ShiftState shift,
                               int x, int y) {
      write("up " + sender.name() + " " + buttonName(button) + " " + shiftText(shift) + " " +
            std::to_string(x) + "," + std::to_string(y));
    };
    control.OnMouseMove = [this](ui::Control& sender, ui::ShiftState shift, int x, int y) {
      write("move " + sender.name() + " " + shiftText(shift) + " " + std::to_string(x) + "," +
            std::to_string(y));
    };
    control.OnClick = [this](ui::Control& sender) { write("click " + sender.name()); };
    control.OnDblClick = [this](ui::Control& sender) { write("dblclick " + sender.name()); };
  }

  // The face serves as the control's name too. The label's own font is copied and put back with
  // another face and colour, so its other settings stay as they were.
  void addLabel(const std::string& face, const ui::Rect& bounds, const std::string& text) {
    ui::Label& label = add<ui::Label>(face);
    label.setBounds(bounds);
    ui::Font font = label.font();
    font.typeface.name = face;
    font.color = 0xE4E4B8;
    label.setFont(font);
    label.setCaption(text);
  }

  // What the system made of the form's window: client size, place, border and icon.
  void describeWindow() {
    // The window is looked up by class and title, so the title must match the form's caption. If
    // none is found the rectangles stay zero and the log says "client 0x0".
    const HWND window = FindWindowA("CorvaneForm", caption().c_str());
    RECT client{};
    RECT outer{};
    GetClientRect(window, &client);
    GetWindowRect(window, &outer);
    // A client rectangle starts at 0,0, so its right and bottom are the width and height.
    write("client " + std::to_string(client.right) + "x" + std::to_string(client.bottom));
    // Half the room left over, rounded down: a window 326 wide on a screen of 1024 belongs at 349.
    // The comparison is exact, so one pixel off is logged as "not centred".
    const int left = (GetSystemMetrics(SM_CXSCREEN) - (outer.right - outer.left)) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - (outer.bottom - outer.top)) / 2;
    write(outer.left == left && outer.top == top ? "centred" : "not centred");
    const auto style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
    const DWORD fixed = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    // WS_CAPTION is itself two bits, so the masked style is compared with the whole mask; a test
    // for non-zero would pass with just one of the bits set.
    const bool single = (style & fixed) == fixed && !(style & (WS_MAXIMIZEBOX | WS_THICKFRAME));
    write(single ? "border single fixed" : "border other");
    write(SendMessageA(window, WM_GETICON, ICON_BIG, 0) ? "icon" : "no icon");
  }

  // Each line is flushed at once, so a script can read the log while the probe still runs.
  void write(const std::string& line) {
    log_ << line << '\n';
    log_.flush();
  }

  std::ofstream log_;
};

}  // namespace

int main(int argc, char** argv) {
  const std::string logPath = argc > 1 ? argv[1] : "probe.log";
  win32::WindowHost host;
  win32::SystemClock clock;
  win32::GdiFontEngine fonts;
  // The application is built on the host, clock and fonts, so these are declared first and, as
  // locals, destroyed after it; the form goes before the application.
  ui::Application app(host, clock, fonts);
  app.setTitle("Host probe");
  ProbeForm form(app, logPath);
  form.show();
  host.run(app);
  return 0;
}
