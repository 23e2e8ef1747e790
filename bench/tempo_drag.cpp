// Benchmarks of the pitch fader: one drag move of deck 1's knob from the dispatcher to the card,
// on the whole console and the simulated studio (its trace written to /dev/null, so that it
// does not grow), with the BPM follow rewriting deck 2's BPM and without it.
#include <benchmark/benchmark.h>

#include "support/console/console_fixture.h"

namespace {

// Deck 1's knob grabbed at its centre; each move goes one pixel up or down from there, so
// that the ratio, the pitch text and the followed BPM change at every move.
struct Dragging {
  explicit Dragging(bool deck1Locked) : console(setup()) {
    console.tick(100);
    if (deck1Locked) console.click(console.form().Lock1);
    grab = console_test::TwoDeckConsole::centreOf(console.form().D1_Pitch_Regler);
    console.moveTo(grab.x, grab.y);
    console.press(grab.x, grab.y);
  }
  static console_test::ConsoleSetup setup() {
    console_test::ConsoleSetup options;
    options.studio.traceFile = "/dev/null";
    return options;
  }
  void move() {
    step = -step;
    console.application().mouseMove(console.form(), ui::Shift::Left, {grab.x, grab.y + step});
  }
  console_test::TwoDeckConsole console;
  ui::Point grab;
  int step = 1;
};

void BM_PitchDragMoveWithFollow(benchmark::State& state) {
  Dragging drag(true);
  for (auto _ : state) drag.move();
  if (drag.console.form().LOCK_Label1.tag() != 1) state.SkipWithError("deck 1 is not locked");
}
BENCHMARK(BM_PitchDragMoveWithFollow);

void BM_PitchDragMoveWithoutFollow(benchmark::State& state) {
  Dragging drag(false);
  for (auto _ : state) drag.move();
}
BENCHMARK(BM_PitchDragMoveWithoutFollow);

}  // namespace
