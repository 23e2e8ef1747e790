// Benchmarks of the console on real players over D-Bus: one request's round trip to a player
// through its link, and a status-poll tick of the whole console on the MPRIS studio. Run by
// bench/mpris_poll.sh, which gives them a private session bus with two mpv players.
#include <benchmark/benchmark.h>

#include <sdbus-c++/sdbus-c++.h>
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>

#include "app/console.h"
#include "mpris/studio.h"
#include "posix/file_system.h"
#include "support/console/outside_fakes.h"
#include "support/toolkit/headless_fonts.h"
#include "support/toolkit/manual_clock.h"
#include "support/toolkit/recording_host.h"
#include "ui/application.h"

namespace {

constexpr std::uint32_t UserMessage = 1024;
constexpr std::int32_t TimeQuery = 105;

// The whole console on the players of the session bus, both found by its first tick.
class BusConsole {
 public:
  BusConsole()
      : folder_(console_test::freshFolder("corvane_mpris_bench_")),
        app_(host_, clock_, toolkit_test::headlessFonts()),
        files_(disk_, folder_),
        console_(app_, app::Outside{.windows = studio_.windows(),
                                    .driver = studio_.driver(),
                                    .files = files_,
                                    .shell = shell_,
                                    .localClock = timeOfDay_,
                                    .locale = locale_}) {
    studio_.followDecks(state().PlayerWindow1, state().PlayerWindow2);
    studio_.watchBus([this] {
      const std::lock_guard lock(mutex_);
      woken_ = true;
      wake_.notify_one();
    });
    console_.start();
    pollTick();
    settle(false);
    if (state().PlayerWindow1 == 0 || state().PlayerWindow2 == 0)
      throw std::runtime_error("the session bus has not two MPRIS players");
  }
  ~BusConsole() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  void pollTick() {
    studio_.wake();
    console_.form1().players().poll().Play_Zeit(console_.form1().Play_Anzeige);
  }
  // Takes the bus in, waiting (not spinning) for it between, until deck 1's player and, unless
  // `deck1Only`, deck 2's have answered everything asked of them.
  void settle(bool deck1Only) {
    player::PlayerLink& link = console_.form1().players().link();
    while (link.busy(state().PlayerWindow1) || (!deck1Only && link.busy(state().PlayerWindow2))) {
      std::unique_lock lock(mutex_);
      wake_.wait_for(lock, std::chrono::milliseconds(10), [this] { return woken_; });
      woken_ = false;
      lock.unlock();
      studio_.wake();
    }
  }
  mpris::Studio& studio() { return studio_; }
  deck::DeckState& state() { return console_.state(); }

 private:
  static sim::StudioOptions playersMix() {
    sim::StudioOptions options;
    options.mpris = true;
    options.mix = sim::StudioOptions::Mix::Players;
    return options;
  }

  // The bus's watch wakes settle(); they outlive the studio, whose watch calls them.
  std::mutex mutex_;
  std::condition_variable wake_;
  bool woken_ = false;
  // The poll is measured on its own, without the sound server's mix.
  mpris::Studio studio_{playersMix(), [](const std::string&) {}};
  std::filesystem::path folder_;
  toolkit_test::ManualClock clock_;
  toolkit_test::RecordingHost host_;
  ui::Application app_;
  posix::FileSystem disk_;
  console_test::FolderFileSystem files_;
  console_test::FixedLocale locale_{','};
  console_test::ClockTimeOfDay timeOfDay_{clock_, 0};
  console_test::RecordingShell shell_;
  app::Console console_;
};

// A position query to deck 1's player: Get of Position and its answer.
void BM_RequestRoundTrip(benchmark::State& state) {
  BusConsole console;
  platform::WindowSystem& windows = console.studio().windows();
  const platform::WindowHandle deck1 = console.state().PlayerWindow1;
  for (auto _ : state) {
    bool answered = false;
    windows.sendMessage(deck1, {UserMessage, 0, TimeQuery, {}},
                        [&answered](const platform::MessageAnswer&) { answered = true; });
    while (!answered) console.studio().wake();
  }
}
BENCHMARK(BM_RequestRoundTrip)->Unit(benchmark::kMicrosecond);

// Play_Zeit with both players found, the bus's news taken in before it as the host's loop does,
// and the players' answers taken in as they come: the CPU time is what the console's thread
// spends on a tick, the real time that and the waits for the players' answers between.
void BM_PollTick(benchmark::State& state) {
  BusConsole console;
  for (auto _ : state) {
    console.pollTick();
    console.settle(false);
  }
}
BENCHMARK(BM_PollTick)->Unit(benchmark::kMicrosecond);

// Stops the first mpv player's process (its name is org.mpris.MediaPlayer2.mpv; the older
// player, deck 2's) for its lifetime, as a debugger would: the calls to it queue unanswered.
class StoppedPlayer {
 public:
  StoppedPlayer() {
    auto bus = sdbus::createSessionBusConnection();
    auto daemon = sdbus::createProxy(*bus, "org.freedesktop.DBus", "/org/freedesktop/DBus");
    std::uint32_t pid = 0;
    daemon->callMethod("GetConnectionUnixProcessID")
        .onInterface("org.freedesktop.DBus")
        .withArguments(std::string("org.mpris.MediaPlayer2.mpv"))
        .storeResultsTo(pid);
    pid_ = static_cast<pid_t>(pid);
    ::kill(pid_, SIGSTOP);
  }
  ~StoppedPlayer() { ::kill(pid_, SIGCONT); }
  StoppedPlayer(const StoppedPlayer&) = delete;
  StoppedPlayer& operator=(const StoppedPlayer&) = delete;

 private:
  pid_t pid_ = 0;
};

// The same with deck 2's player stopped: its tick's questions wait unanswered, and no tick asks
// it anything new.
void BM_PollTickOnePlayerNotAnswering(benchmark::State& state) {
  BusConsole console;
  const StoppedPlayer stopped;
  for (auto _ : state) {
    console.pollTick();
    console.settle(true);
  }
}
BENCHMARK(BM_PollTickOnePlayerNotAnswering)->Unit(benchmark::kMicrosecond);

}  // namespace
