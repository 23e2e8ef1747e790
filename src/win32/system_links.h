// The console's links to the real system, together: the players' windows, the card's driver,
// the song file's folder, the shell, the time of day and the locale.
#pragma once

#include "app/outside.h"
#include "win32/desktop_services.h"
#include "win32/driver_system.h"
#include "win32/file_system.h"
#include "win32/system_clock.h"
#include "win32/window_system.h"

namespace win32 {

struct SystemLinks {
  WindowSystem windows;
  DriverSystem driver;
  FileSystem files;
  Shell shell;
  LocalClock localClock;
  Locale locale;

  app::Outside outside() { return app::Outside{windows, driver, files, shell, localClock, locale}; }
};

}  // namespace win32
