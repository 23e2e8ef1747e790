// The screen: a full repaint of the main window, the repaint of what one status-poll tick
// changed, and the Linux host's present path of one changed time readout.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <array>
#include <exception>
#include <string>

#include "playing_console.h"
#include "sdl/clock.h"
#include "sdl/form_window.h"
#include "sdl/host.h"
#include "ui/form.h"

namespace {

using bench::PlayingConsole;

void BM_FullRepaint(benchmark::State& state) {
  PlayingConsole playing;
  ui::Form& form = playing.form();
  for (auto _ : state) {
    form.invalidate({0, 0, form.width(), form.height()});
    benchmark::DoNotOptimize(form.paintInvalid());
  }
}
BENCHMARK(BM_FullRepaint);

// Both decks playing: each tick changes the times, the remaining times and the position bars.
void BM_TickRepaint(benchmark::State& state) {
  PlayingConsole playing;
  for (auto _ : state) {
    state.PauseTiming();
    playing.pollTick();
    state.ResumeTiming();
    benchmark::DoNotOptimize(playing.form().paintInvalid());
  }
}
BENCHMARK(BM_TickRepaint);

// The main window in an SDL window of the Linux host, SDL started by the host as the program
// starts it, at the scale of the argument: deck 1's time readout changes, then the window
// repaints it, copies it to the window's surface (magnified at scale 2) and shows it. Needs a
// display; the label names SDL's video driver.
void BM_ReadoutPresent(benchmark::State& state) {
  sdl::Clock clock;
  try {
    sdl::Host host(clock, sdl::ErrorReporter::recording(""), sdl::InputLog(),
                   static_cast<int>(state.range(0)));
    PlayingConsole playing;
    sdl::FormWindow window(playing.form(), host.scale());
    window.show();
    window.present();
    const char* driver = SDL_GetCurrentVideoDriver();
    state.SetLabel(std::string(driver ? driver : "no video driver") + " window surface");
    const std::array<std::string, 2> times = {"0:01,23", "0:01,24"};
    std::size_t shown = 0;
    for (auto _ : state) {
      shown ^= 1;
      playing.form().Zeit_1.setCaption(times[shown]);
      window.present();
    }
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
  }
}
BENCHMARK(BM_ReadoutPresent)->ArgName("scale")->Arg(1)->Arg(2);

}  // namespace
