// The about box's window.
#include "about/info_box.h"

#include "deck/palette.h"

namespace about {

TInfo::TInfo(ui::Application& app) : ui::Form(app, "Info") {
  setCaption("Info");
  setClientSize(350, 238);
  setCentred(true);
  setBorder(ui::BorderStyle::None);
  setColor(palette::AboutBox);
  setFont(ui::Font{.typeface = {.name = "MS Sans Serif"}});
}

}  // namespace about
