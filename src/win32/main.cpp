// The Windows program corvane.exe: the console in real windows, on the real players, the card's
// driver, the song file in the current folder, the shell, the clock and the locale. It takes no
// command line and reads no settings.
#include <windows.h>

#include <exception>

#include "app/console.h"
#include "ui/application.h"
#include "win32/gdi_font_engine.h"
#include "win32/midi_ports.h"
#include "win32/system_clock.h"
#include "win32/system_links.h"
#include "win32/window_host.h"

namespace {

// The thread message that wakes the loop when the MIDI ports received something.
constexpr UINT MidiWake = WM_APP + 0x4D;

void runConsole(win32::WindowHost& host) {
  win32::SystemClock clock;
  win32::GdiFontEngine fonts;
  ui::Application app(host, clock, fonts);
  win32::SystemLinks links;
  app::Console console(app, links.outside());
  win32::MidiPorts midi(GetCurrentThreadId(), MidiWake, [&clock] { return clock.nowMs(); });
  console.useMidi(&midi, win32::MidiMappingBesideProgram());
  console.start();
  host.run(app, [&console, &links] {
    links.windows.handOver();
    console.midiArrived();
  });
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
