// The about box's window.
#include "app/info_box.h"

#include "app/layout_kit.h"

namespace app {

TInfo::TInfo(ui::Application& app) : ui::Form(app, "Info") {
  setCaption("Info");
  setClientSize(350, 238);
  setCentred(true);
  setBorder(ui::BorderStyle::None);
  setColor(4144959);  // 0x3F3F3F
  setFont(layout::Look().face("MS Sans Serif").font());
}

}  // namespace app
