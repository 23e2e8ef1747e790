// The Linux program: the console in SDL2 windows on a simulated studio, or with --mpris on the
// media players of the session bus, with the studio window beside it.
#include <SDL2/SDL_events.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>

#include "analysis/analysis_child.h"
#include "analysis/file_url.h"
#include "analysis/tempo_finder.h"
#include "app/console.h"
#include "base/text_encoding.h"
#include "freetype/font_engine.h"
#include "library/song_file.h"
#include "linux_midi/controller_ports.h"
#include "mixer/levels.h"
#include "mpris/requests.h"
#include "mpris/studio.h"
#include "music_library/deck_loading.h"
#include "music_library/library_window.h"
#include "music_library/music_folders.h"
#include "music_library/tempo_analysis.h"
#include "posix/file_system.h"
#include "posix/local_clock.h"
#include "posix/locale.h"
#include "posix/shell.h"
#include "sdl/clock.h"
#include "sdl/console_decks.h"
#include "sdl/host.h"
#include "sim/studio.h"
#include "studio/studio_window.h"
#include "ui/application.h"

namespace {

constexpr int BadUsage = 2;
// The rows the studio window lays out for the players on the bus, the decks first.
constexpr int BusPlayerRows = 4;

// The MIDI mapping file in the user's configuration folder, the folder made when missing:
// $XDG_CONFIG_HOME/corvane/midi.txt, or ~/.config/corvane/midi.txt.
std::string midiMappingFile() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string folder;
  if (config != nullptr && config[0] == '/') {
    folder = config;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    folder = std::string(home) + "/.config";
    mkdir(folder.c_str(), 0700);
  } else {
    return "";
  }
  folder += "/corvane";
  mkdir(folder.c_str(), 0700);
  return folder + "/midi.txt";
}

// The controllers' messages and the session bus's replies wake the host's loop with an event of
// their own.
std::function<void()> hostWake() {
  const Uint32 type = SDL_RegisterEvents(1);
  return [type] {
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
  };
}

// The library window, made at its first opening: by --library at the start, or Ctrl+Shift+L,
// which no key of the console takes, from any window. Its scan wakes the host's loop.
class Library {
 public:
  Library(const sim::StudioOptions& options, app::TForm1& console, sdl::ConsoleDecks::PutOn putOn,
          char decimalSeparator)
      : folders_(options.musicFolders),
        tempos_{library::SongFileName,
                analysis::TempoCache::DefaultFile(),
                {options.lowestBpm, options.highestBpm}},
        decimalSeparator_(decimalSeparator),
        decks_(console, std::move(putOn)) {
    if (folders_.empty()) folders_.push_back(music_library::DefaultMusicFolder());
  }

  // `place` places the window at its first opening; later it stays where the DJ put it.
  void open(ui::Application& app, const std::function<void(music_library::LibraryWindow&)>& place) {
    if (!window_) {
      const Uint32 wakeType = SDL_RegisterEvents(1);
      window_ = std::make_unique<music_library::LibraryWindow>(
          app, decks_, music_library::DataFolder() + "/library.sqlite", folders_, tempos_,
          decimalSeparator_, music_library::AnalysisProgram(),
          [wakeType] {
            SDL_Event event{};
            event.type = wakeType;
            SDL_PushEvent(&event);
          },
          [](const std::string& line) { std::cerr << "corvane: library: " + line + "\n"; });
      for (const auto& [path, bpm] : foundBeforeOpening_) window_->tempoFound(path, bpm);
      foundBeforeOpening_.clear();
      place(*window_);
    }
    window_->show();
  }
  // Takes on the scan's tracks; the host's loop calls it as it wakes.
  void wake() {
    if (window_) window_->takeScan();
  }
  // A tempo the console found in a deck's track: the library shows it and keeps it in its
  // index, once it opens when it is not open yet.
  void tempoFound(const std::string& url, double bpm) {
    const std::optional<std::string> path = analysis::LocalPath(url);
    if (!path) return;
    if (window_) {
      window_->tempoFound(*path, static_cast<float>(bpm));
    } else {
      foundBeforeOpening_.emplace_back(*path, static_cast<float>(bpm));
    }
  }

 private:
  std::vector<std::string> folders_;
  music_library::TempoSources tempos_;
  char decimalSeparator_ = '.';
  sdl::ConsoleDecks decks_;
  std::unique_ptr<music_library::LibraryWindow> window_;
  std::vector<std::pair<std::string, float>> foundBeforeOpening_;
};

// The host and the console's links that do not depend on the studio.
struct Desk {
  explicit Desk(int scale)
      : host(clock, sdl::ErrorReporter::fromEnvironment(), sdl::InputLog::fromEnvironment(),
             scale) {}

  sdl::Clock clock;
  sdl::Host host;
  freetype::FontEngine fonts;
  ui::Application app{host, clock, fonts};
  posix::FileSystem files;
  posix::LocalClock localClock;
  posix::Locale locale;
  posix::Shell shell;
  linux_midi::ControllerPorts midi{hostWake(), [this] { return clock.nowMs(); }};

  app::Outside outside(platform::WindowSystem& windows, platform::DriverSystem& driver,
                       platform::TrackTempo* trackTempo = nullptr) {
    return app::Outside{
        windows,    driver,
        files,      shell,
        localClock, locale,
        trackTempo, [](const std::string& text) { std::cerr << "corvane: " << text << '\n'; }};
  }
};

// Places and sizes here are the screen's pixels. A window's borders are taken to be the
// console's: a window manager may place the windows elsewhere, and without one a window
// would open over the console.
ui::Point bordersOf(const sdl::Host& host, const ui::Form& console) {
  const ui::Rect frame = host.windowFrame(console);
  return {frame.width - console.width() * host.scale(),
          frame.height - console.height() * host.scale()};
}

ui::Point frameSizeOf(const sdl::Host& host, const ui::Form& window, ui::Point borders) {
  return {window.width() * host.scale() + borders.x, window.height() * host.scale() + borders.y};
}

void moveFrameTo(ui::Form& window, ui::Point at, ui::Point borders) {
  window.setLeft(at.x + borders.x / 2);
  window.setTop(at.y + borders.y - borders.x / 2);
}

// Shows the studio window beside the console without taking the console's place in front.
void showBeside(sdl::Host& host, ui::Form& console, studio::StudioWindow& window) {
  const ui::Point borders = bordersOf(host, console);
  moveFrameTo(window,
              studio::placeBeside(host.windowFrame(console), frameSizeOf(host, window, borders),
                                  host.screenBounds()),
              borders);
  window.show();
  host.bringToFront(console);
}

// Places the library window beside the console, over neither it nor the studio window where the
// screen has room, made smaller where it fits nowhere at its own size.
void placeLibrary(sdl::Host& host, ui::Form& console, const ui::Form& studioWindow,
                  music_library::LibraryWindow& window) {
  const ui::Point borders = bordersOf(host, console);
  const int scale = host.scale();
  const ui::Point least{music_library::LibraryWindow::LeastSize.x * scale + borders.x,
                        music_library::LibraryWindow::LeastSize.y * scale + borders.y};
  const ui::Rect frame =
      studio::fitBeside(host.windowFrame(console), frameSizeOf(host, window, borders), least,
                        host.screenBounds(), {host.windowFrame(studioWindow)});
  window.fitTo((frame.width - borders.x) / scale, (frame.height - borders.y) / scale);
  moveFrameTo(window, {frame.left, frame.top}, borders);
}

// Starts the console with the studio window beside it and runs until Form1 closes; `onWake`
// runs the studio on each time the host's loop wakes.
// The controllers' messages are taken at every wake as well.
void run(Desk& desk, app::Console& console, studio::StudioWindow& studioWindow,
         const sim::StudioOptions& options, Library& library, const std::function<void()>& onWake) {
  if (!desk.locale.note().empty()) std::cerr << "corvane: " << desk.locale.note() << "\n";
  console.useMidi(&desk.midi, midiMappingFile());
  console.start();
  if (options.midiLearn) console.form1().setMidiLearning(true);
  const auto place = [&](music_library::LibraryWindow& window) {
    placeLibrary(desk.host, console.form1(), studioWindow, window);
  };
  // The console's window comes first; the studio window follows its first frame, and the
  // library's window both, placed beside them.
  desk.host.afterFirstFrame([&] {
    showBeside(desk.host, console.form1(), studioWindow);
    if (options.library) library.open(desk.app, place);
  });
  desk.host.setShortcut([&](std::uint16_t key, ui::ShiftState shift) {
    if (key != 'L' || shift != (ui::Shift::Ctrl | ui::Shift::Shift)) return false;
    library.open(desk.app, place);
    return true;
  });
  desk.host.run(desk.app, [&] {
    onWake();
    console.midiArrived();
    library.wake();
  });
}

void runSimulated(const sim::StudioOptions& options, const std::string& programName) {
  sim::Studio simulated(options);
  simulated.setDroppedLineSink([programName](const std::string& line) {
    std::cerr << programName << ": " << line << std::endl;
  });
  Desk desk(options.scale);
  app::Console console(desk.app, desk.outside(simulated.windows(), simulated.driver()));
  const int playerRows = options.players + static_cast<int>(options.playersAtMs.size());
  studio::SimulatedStudioView view(simulated);
  studio::StudioWindow studioWindow(desk.app, view, playerRows, options.cardPresent);
  // The studio runs on real time: players play on while the console waits for events.
  long long studioMs = desk.clock.nowMs();
  Library library(options, console.form1(), sdl::SimulatedLoad, desk.locale.decimalSeparator());
  run(desk, console, studioWindow, options, library, [&] {
    const long long now = desk.clock.nowMs();
    simulated.advance(now - studioMs);
    studioMs = now;
  });
}

// The tempos the console takes from the finder, in the studio's trace and told to `told` with
// the track's URL.
class TracedTempo final : public platform::TrackTempo {
 public:
  using Told = std::function<void(const std::string& url, double bpm)>;
  TracedTempo(platform::TrackTempo& finder, mpris::Studio& bus) : finder_(finder), bus_(bus) {}

  void tellTo(Told told) { told_ = std::move(told); }
  void analyse(int deck, platform::WindowHandle window) override { finder_.analyse(deck, window); }
  void cancel(int deck) override { finder_.cancel(deck); }
  std::optional<double> found(int deck, platform::WindowHandle window) override {
    const std::optional<double> bpm = finder_.found(deck, window);
    if (!bpm) return bpm;
    bus_.traceTempo(window, *bpm);
    if (told_) told_(bus_.trackUrl(window), *bpm);
    return bpm;
  }

 private:
  platform::TrackTempo& finder_;
  mpris::Studio& bus_;
  Told told_;
};

// The card follows the console's decks: whichever players its search and swap put there.
// What the sound server's link has to say goes to the standard error stream. A song not in the
// song file has its tempo detected from its track file, kept in the user's cache folder.
void runOnBusPlayers(const sim::StudioOptions& options, const std::string& programName) {
  mpris::Studio bus(options, [programName](const std::string& line) {
    std::cerr << programName << ": " << line << std::endl;
  });
  Desk desk(options.scale);
  analysis::TempoFinder tempoFinder(
      [&bus](platform::WindowHandle window) { return bus.trackUrl(window); },
      {options.lowestBpm, options.highestBpm},
      analysis::TempoCache(analysis::TempoCache::DefaultFile(), std::cerr), std::cerr,
      [program = analysis::AnalysisProgram()](const std::string& path,
                                              const std::stop_token& stop) {
        return analysis::AnalyseInChild(path, {program, true}, stop);
      });
  TracedTempo trackTempo(tempoFinder, bus);
  bus.watchBus(hostWake());
  app::Console console(desk.app, desk.outside(bus.windows(), bus.driver(), &trackTempo));
  bus.followDecks(console.state().PlayerWindow1, console.state().PlayerWindow2);
  bus.setStartMaster(
      mixer::masterLevel(mixer::TrackBottom - console.form1().Master_Volume_Regler.top()));
  bus.setStartMonitor(
      mixer::monitorLevel(mixer::TrackBottom - console.form1().Monitor_Volume_Regler.top()));
  studio::StudioWindow studioWindow(desk.app, bus, BusPlayerRows, true);
  const auto putOn = [](const music_library::Track& track) {
    return player::PlayFile(music_library::FileUrl(track.path));
  };
  Library library(options, console.form1(), putOn, desk.locale.decimalSeparator());
  trackTempo.tellTo(
      [&library](const std::string& url, double bpm) { library.tempoFound(url, bpm); });
  run(desk, console, studioWindow, options, library, [&] { bus.wake(); });
}

}  // namespace

int main(int argc, char* argv[]) {
  try {
    posix::FileSystem playlistFiles;
    const sim::StudioOptions options = sim::parseStudioOptions(playlistFiles, argc, argv);
    if (options.help) {
      std::cout << sim::studioUsage(argv[0]);
      return 0;
    }
    if (options.mpris) {
      runOnBusPlayers(options, argv[0]);
    } else {
      runSimulated(options, argv[0]);
    }
    return 0;
  } catch (const sim::OptionError& error) {
    std::cerr << argv[0] << ": " << error.what() << "\n";
    return BadUsage;
  } catch (const std::exception& error) {
    std::cerr << argv[0] << ": " << error.what() << "\n";
    return 1;
  }
}
