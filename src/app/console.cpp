// The console as a whole: its three windows, created once at the start and living to the end.
#include "app/console.h"

namespace app {

Console::Console(ui::Application& app, const Outside& outside)
    : form1_(app, outside),
      info_(app, outside.shell),
      optionen_(app, form1_.state(), outside.locale) {
  form1_.setDialogs(info_, optionen_);
}

void Console::start() {
  form1_.show();
}

}  // namespace app
