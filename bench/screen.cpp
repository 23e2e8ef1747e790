// The screen: a full repaint of the main window, the repaint of what one status-poll tick
// changed, and the Linux host's present path of one changed time readout through SDL.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "playing_console.h"
#include "sdl/form_window.h"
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

// The main window in an SDL window of the Linux host: deck 1's time readout changes, then the
// window repaints it, uploads it to its texture and presents. Needs a display; the label names
// SDL's renderer.
void BM_ReadoutPresent(benchmark::State& state) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  {
    PlayingConsole playing;
    sdl::FormWindow window(playing.form());
    window.show();
    window.present();
    SDL_RendererInfo renderer{};
    SDL_GetRendererInfo(SDL_GetRenderer(window.window()), &renderer);
    state.SetLabel(renderer.name);
    const std::array<std::string, 2> times = {"0:01,23", "0:01,24"};
    std::size_t shown = 0;
    for (auto _ : state) {
      shown ^= 1;
      playing.form().Zeit_1.setCaption(times[shown]);
      window.present();
    }
  }
  SDL_Quit();
}
BENCHMARK(BM_ReadoutPresent);

}  // namespace
