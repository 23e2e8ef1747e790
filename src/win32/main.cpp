// The Windows program corvane.exe: the console in real windows, on the real players, the card's
// driver, the song file in the current folder, the shell, the clock and the locale. It takes no
// command line and reads no settings.
#include <windows.h>

#include <exception>

#include "app/console.h"
#include "ui/application.h"
#include "win32/desktop_services.h"
#include "win32/driver_system.h"
#include "win32/file_system.h"
#include "win32/gdi_font_engine.h"
#include "win32/system_clock.h"
#include "win32/window_host.h"
#include "win32/window_system.h"

namespace {

void runConsole(win32::WindowHost& host) {
  win32::SystemClock clock;
  win32::GdiFontEngine fonts;
  ui::Application app(host, clock, fonts);
  win32::WindowSystem windows;
  win32::DriverSystem driver;
  win32::FileSystem files;
  win32::Shell shell;
  win32::LocalClock localClock;
  win32::Locale locale;
  app::Console console(app, app::Outside{windows, driver, files, shell, localClock, locale});
  console.start();
  host.run(app);
}

}  // namespace

// A windows-subsystem program: no console window opens with it, and the command line is not read.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  win32::WindowHost host;
  // Errors inside handlers are shown by the general error report; this catches only a failure
  // to set the console up at all.
  try {
    runConsole(host);
    return 0;
  } catch (const std::exception& error) {
    host.showErrorReport("Corvane", error.what());
    return 1;
  }
}
