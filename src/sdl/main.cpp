// The Linux program: the console in SDL2 windows on a simulated studio, with the studio
// window beside it.
#include <exception>
#include <iostream>

#include "app/console.h"
#include "freetype/font_engine.h"
#include "posix/file_system.h"
#include "posix/local_clock.h"
#include "posix/locale.h"
#include "posix/shell.h"
#include "sdl/clock.h"
#include "sdl/host.h"
#include "sdl/studio_window.h"
#include "sim/studio.h"
#include "ui/application.h"

namespace {

constexpr int BadUsage = 2;

// Places the studio window beside the console on the screen, with the console's borders
// taken for its own, and shows it without taking the console's place in front.
void showBeside(sdl::Host& host, ui::Form& console, sdl::StudioWindow& studio) {
  const ui::Rect frame = host.windowFrame(console);
  const int borderX = frame.width - console.width();
  const int borderY = frame.height - console.height();
  const ui::Point at = sdl::placeBeside(
      frame, {studio.width() + borderX, studio.height() + borderY}, host.screenBounds());
  studio.setLeft(at.x + borderX / 2);
  studio.setTop(at.y + borderY - borderX / 2);
  studio.show();
  host.bringToFront(console);
}

int runProgram(const sim::StudioOptions& options) {
  sim::Studio studio(options);
  sdl::Clock clock;
  sdl::Host host(clock, sdl::ErrorReporter::fromEnvironment(), sdl::InputLog::fromEnvironment());
  freetype::FontEngine fonts;
  ui::Application app(host, clock, fonts);
  posix::FileSystem files;
  posix::LocalClock localClock;
  posix::Locale locale;
  posix::Shell shell;
  app::Console console(
      app, app::Outside{studio.windows(), studio.driver(), files, shell, localClock, locale});
  const int playerRows = options.players + static_cast<int>(options.playersAtMs.size());
  sdl::StudioWindow studioWindow(app, studio, playerRows, options.cardPresent);
  console.start();
  showBeside(host, console.form1(), studioWindow);

  // The studio runs on real time: players play on while the console waits for events.
  long long studioMs = clock.nowMs();
  host.run(app, [&] {
    const long long now = clock.nowMs();
    studio.advance(now - studioMs);
    studioMs = now;
  });
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  try {
    const sim::StudioOptions options = sim::parseStudioOptions(argc, argv);
    if (options.help) {
      std::cout << sim::studioUsage(argv[0]);
      return 0;
    }
    return runProgram(options);
  } catch (const sim::OptionError& error) {
    std::cerr << argv[0] << ": " << error.what() << "\n";
    return BadUsage;
  } catch (const std::exception& error) {
    std::cerr << argv[0] << ": " << error.what() << "\n";
    return 1;
  }
}
