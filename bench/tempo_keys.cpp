// Benchmarks of the keyboard's pitch step: one Up or Down key from the dispatcher to the card
// (the rate as it was, then the stepped one), on the whole console and the simulated card,
// with the BPM follow rewriting deck 1's BPM and without it; and the step with the repaint the
// host does after it. Up and Down in turn move the hover between the two nudge buttons, so
// every step also erases a frame: the dearest case; steps the same way keep the hover where it
// is.
#include <benchmark/benchmark.h>

#include <memory>

#include "base/virtual_keys.h"
#include "support/console/console_fixture.h"

namespace {

// The simulated card keeps its trace in memory: a fresh console every so many steps keeps it
// short, outside the timing.
constexpr int StepsPerConsole = 100000;

class Stepping {
 public:
  explicit Stepping(bool deck2Locked) {
    console_.tick(100);
    if (deck2Locked) console_.click(console_.form().lock2);
  }
  // Up and Down in turn, so that every step is made and the position stays near the centre.
  void step() {
    up_ = !up_;
    key();
  }
  // Runs of steps the same way, short enough for every step to be made.
  void stepOneWay() {
    if (++run_ == RunLength) {
      up_ = !up_;
      run_ = 0;
    }
    key();
  }
  void stepAndRepaint() {
    step();
    console_.present();
  }
  std::size_t cardMessages() const { return console_.cardTrace().size(); }

 private:
  static constexpr int RunLength = 400;  // 400 steps of 250 from the centre stay within 124999
  void key() {
    console_.application().keyDown(console_.form(), up_ ? base::vk::Up : base::vk::Down, {});
  }

  console_test::TwoDeckConsole console_;
  bool up_ = false;
  int run_ = RunLength / 2;
};

template <void (Stepping::*Step)()>
void steps(benchmark::State& state, bool deck2Locked) {
  auto keys = std::make_unique<Stepping>(deck2Locked);
  const std::size_t before = keys->cardMessages();
  keys->step();
  if (keys->cardMessages() - before != 2) {
    state.SkipWithError("a step did not send the card the rate twice");
    return;
  }
  int count = 0;
  for (auto _ : state) {
    if (++count == StepsPerConsole) {
      state.PauseTiming();
      keys = std::make_unique<Stepping>(deck2Locked);
      count = 0;
      state.ResumeTiming();
    }
    ((*keys).*Step)();
  }
}

void BM_KeyStep(benchmark::State& state) {
  steps<&Stepping::step>(state, false);
}
BENCHMARK(BM_KeyStep);

void BM_KeyStepOneWay(benchmark::State& state) {
  steps<&Stepping::stepOneWay>(state, false);
}
BENCHMARK(BM_KeyStepOneWay);

void BM_KeyStepWithFollow(benchmark::State& state) {
  steps<&Stepping::step>(state, true);
}
BENCHMARK(BM_KeyStepWithFollow);

void BM_KeyStepAndRepaint(benchmark::State& state) {
  steps<&Stepping::stepAndRepaint>(state, false);
}
BENCHMARK(BM_KeyStepAndRepaint);

}  // namespace
