// Benchmarks of a fader drag: one mouse move from the dispatcher to the card's message(s), on
// the whole console and the simulated card: two channel messages for a deck fader or the
// crossfader, one mixer message for the master.
#include <benchmark/benchmark.h>

#include <memory>

#include "support/console/console_fixture.h"

namespace {

constexpr ui::ShiftState LeftHeld = ui::Shift::Left;
// The simulated card keeps its trace in memory: a fresh console every so many moves keeps it
// short, outside the timing.
constexpr int MovesPerConsole = 100000;

using KnobOf = ui::Control& (*)(app::TForm1&);

ui::Control& deck1Volume(app::TForm1& form) {
  return form.decks().deck1.volumeKnob;
}
ui::Control& master(app::TForm1& form) {
  return form.Master_Volume_Regler;
}
ui::Control& crossfader(app::TForm1& form) {
  return form.Crossfade_Regler;
}

// A knob grabbed at its centre and anchored; each move goes 20 pixels along its axis and back,
// so every move changes the value.
class Drag {
 public:
  Drag(KnobOf knob, bool horizontal) : horizontal_(horizontal) {
    app::TForm1& form = console_.form();
    at_ = console_test::TwoDeckConsole::centreOf(knob(form));
    console_.application().mouseDown(form, ui::MouseButton::Left, LeftHeld, at_);
    moveTo(at_);
  }

  void move() {
    far_ = !far_;
    const int step = far_ ? 20 : 0;
    moveTo(horizontal_ ? ui::Point{at_.x + step, at_.y} : ui::Point{at_.x, at_.y + step});
  }
  // The move as the host runs it: then the repaint of what changed.
  void moveAndRepaint() {
    move();
    console_.present();
  }
  std::size_t cardMessages() const { return console_.cardTrace().size(); }

 private:
  void moveTo(ui::Point at) { console_.application().mouseMove(console_.form(), LeftHeld, at); }

  console_test::TwoDeckConsole console_;
  bool horizontal_ = false;
  ui::Point at_;
  bool far_ = false;
};

template <void (Drag::*Move)()>
void dragMoves(benchmark::State& state, KnobOf knob, bool horizontal, std::size_t messages) {
  auto drag = std::make_unique<Drag>(knob, horizontal);
  const std::size_t before = drag->cardMessages();
  drag->move();
  if (drag->cardMessages() - before != messages) {
    state.SkipWithError("a move did not send the card its messages");
    return;
  }
  int moves = 0;
  for (auto _ : state) {
    if (++moves == MovesPerConsole) {
      state.PauseTiming();
      drag = std::make_unique<Drag>(knob, horizontal);
      moves = 0;
      state.ResumeTiming();
    }
    ((*drag).*Move)();
  }
  state.counters["messages"] = static_cast<double>(messages);
}

void BM_DeckFaderMove(benchmark::State& state) {
  dragMoves<&Drag::move>(state, deck1Volume, false, 2);
}
BENCHMARK(BM_DeckFaderMove);

void BM_MasterMove(benchmark::State& state) {
  dragMoves<&Drag::move>(state, master, false, 1);
}
BENCHMARK(BM_MasterMove);

void BM_CrossfaderMove(benchmark::State& state) {
  dragMoves<&Drag::move>(state, crossfader, true, 2);
}
BENCHMARK(BM_CrossfaderMove);

void BM_DeckFaderMoveWithRepaint(benchmark::State& state) {
  dragMoves<&Drag::moveAndRepaint>(state, deck1Volume, false, 2);
}
BENCHMARK(BM_DeckFaderMoveWithRepaint);

void BM_MasterMoveWithRepaint(benchmark::State& state) {
  dragMoves<&Drag::moveAndRepaint>(state, master, false, 1);
}
BENCHMARK(BM_MasterMoveWithRepaint);

}  // namespace
