// layout-probe: the console's windows as the end-to-end runs aim at them, printed from the real
// windows and palette, so that the scripts never copy the layout. One line per control, in its
// window's client coordinates, then one per palette colour; colours as RRGGBB, the order a
// screenshot's pixels are read in:
//   place <window> <control> <left> <top> <width> <height> <colour> <font colour>
//   font <window> <control> <character height> <bold 0 or 1> <face name>  (a control with text)
//   colour <name> <RRGGBB>
#include <cstdio>
#include <utility>

#include "deck/palette.h"
#include "support/console/console_fixture.h"
#include "ui/form.h"

namespace {

// 0xBBGGRR as RRGGBB.
unsigned screenOrder(ui::Color color) {
  return ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
}

void printPlaces(const ui::Form& window, const ui::Control& control) {
  const ui::Rect at = control.boundsInForm();
  std::printf("place %s %s %d %d %d %d %06X %06X\n", window.name().c_str(), control.name().c_str(),
              at.left, at.top, at.width, at.height, screenOrder(control.color()),
              screenOrder(control.font().color));
  const ui::FontSpec& font = control.font().typeface;
  if (!control.caption().empty())
    std::printf("font %s %s %d %d %s\n", window.name().c_str(), control.name().c_str(), font.height,
                font.bold ? 1 : 0, font.name.c_str());
  if (const auto* container = dynamic_cast<const ui::Container*>(&control))
    for (const auto& child : container->children()) printPlaces(window, *child);
}

void printWindow(const ui::Form& window) {
  for (const auto& child : window.children()) printPlaces(window, *child);
}

}  // namespace

int main() {
  console_test::ConsoleSetup setup;
  setup.start = false;
  console_test::TwoDeckConsole console(setup);
  printWindow(console.form());
  printWindow(console.console().optionen());
  printWindow(console.console().info());
  const std::pair<const char*, ui::Color> colours[] = {
      {"Window", palette::Window},
      {"Lit", palette::Lit},
      {"Unlit", palette::Unlit},
      {"UnlitPlay", palette::UnlitPlay},
      {"MonitorOn", palette::MonitorOn},
      {"MonitorOff", palette::MonitorOff},
      {"KeyboardDeckBar", palette::KeyboardDeckBar},
      {"OtherDeckBar", palette::OtherDeckBar},
      {"ButtonFace", ui::colors::ButtonFace},
      {"AboutBox", palette::AboutBox},
  };
  for (const auto& [name, colour] : colours)
    std::printf("colour %s %06X\n", name, screenOrder(colour));
  return 0;
}
