// A controller's flood on the console's thread: what one message of a flood costs, and what a
// status-poll tick and a drag move take alone and right after the flood's share of their time,
// on the whole console with both decks playing. bench/sections/midi.sh runs it.
#include <benchmark/benchmark.h>

#include <vector>

#include "playing_console.h"

namespace {

using bench::PlayingConsole;

// 10,000 messages a second on the master fader (channel 1, controller 10): values that sweep
// the whole track over and over.
constexpr int FloodPerSecond = 10000;
platform::MidiMessage floodMessage(int i) {
  return {0xB0, 10, static_cast<std::uint8_t>(i % 128), std::nullopt};
}

// The console with the master fader's hardware past its knob, so that the flood moves it.
class FloodedConsole {
 public:
  FloodedConsole() {
    for (int value = 0; value < 128; ++value) flood(1);
  }
  PlayingConsole& playing() { return playing_; }
  // `count` messages of the flood arrive and the console takes them, as at one wake.
  void flood(int count) {
    for (int i = 0; i < count; ++i) playing_.console().midiPorts().queue(floodMessage(next_++));
    playing_.console().console().midiArrived();
  }

 private:
  PlayingConsole playing_;
  int next_ = 0;
};

// A batch of `range(0)` messages at one wake, per message.
void BM_FloodMessage(benchmark::State& state) {
  FloodedConsole console;
  const auto count = static_cast<int>(state.range(0));
  for (auto _ : state) console.flood(count);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FloodMessage)->Arg(1)->Arg(100)->Arg(10000);

// A status-poll tick alone, and after the 100 ms of the flood that come between two ticks.
void BM_Tick(benchmark::State& state) {
  FloodedConsole console;
  const int share = static_cast<int>(state.range(0)) * FloodPerSecond / 1000;
  for (auto _ : state) {
    if (share > 0) console.flood(share);
    console.playing().pollTick();
  }
}
BENCHMARK(BM_Tick)->Arg(0)->Arg(100)->ArgName("flood_ms");

// A move of a drag of deck 1's volume alone, and after the 10 ms of the flood before it (a
// mouse reports about a hundred moves a second).
void BM_DragMove(benchmark::State& state) {
  FloodedConsole console;
  console_test::TwoDeckConsole& c = console.playing().console();
  const ui::Point grip = console_test::TwoDeckConsole::centreOf(c.form().Vol1_Regler);
  c.press(grip.x, grip.y);
  const int share = static_cast<int>(state.range(0)) * FloodPerSecond / 1000;
  bool away = false;
  for (auto _ : state) {
    if (share > 0) console.flood(share);
    away = !away;
    c.application().mouseMove(c.form(), ui::Shift::Left, {grip.x, grip.y + (away ? 1 : 0)});
  }
}
BENCHMARK(BM_DragMove)->Arg(0)->Arg(10)->ArgName("flood_ms");

}  // namespace
