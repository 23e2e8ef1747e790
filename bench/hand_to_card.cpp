// Hand to card: one move of the DJ's hand through the toolkit's dispatcher to the simulated
// card, on the whole console with both decks playing. Each benchmark counts the card messages
// one move sends (card_messages); a move whose handler is still to come sends none.
#include <benchmark/benchmark.h>

#include <cstddef>

#include "base/virtual_keys.h"
#include "playing_console.h"

namespace {

using bench::PlayingConsole;

enum class Axis { Vertical, Horizontal };

// A drag with the left button alone: pressed at the knob's centre, then moved one pixel along
// the knob's axis and back again, so that the knob moves at every move and stays on its track.
class KnobDrag {
 public:
  KnobDrag(console_test::TwoDeckConsole& console, const ui::Control& knob, Axis axis)
      : app_(console.application()),
        form_(console.form()),
        grip_(console_test::TwoDeckConsole::centreOf(knob)),
        away_(axis == Axis::Vertical ? ui::Point{grip_.x, grip_.y + 1}
                                     : ui::Point{grip_.x + 1, grip_.y}) {
    console.moveTo(grip_.x, grip_.y);
    console.press(grip_.x, grip_.y);
  }

  void move() {
    atGrip_ = !atGrip_;
    app_.mouseMove(form_, ui::Shift::Left, atGrip_ ? grip_ : away_);
  }

 private:
  ui::Application& app_;
  ui::Form& form_;
  ui::Point grip_;
  ui::Point away_;
  bool atGrip_ = true;
};

// The studio's trace holds one line per message the card receives.
template <typename Move>
void measureMoves(benchmark::State& state, sim::Studio& studio, Move move) {
  const std::size_t before = studio.trace().lines().size();
  for (auto _ : state) move();
  const auto messages = static_cast<double>(studio.trace().lines().size() - before);
  state.counters["card_messages"] =
      benchmark::Counter(messages, benchmark::Counter::kAvgIterations);
}

void measureDrag(benchmark::State& state, PlayingConsole& playing, const ui::Control& knob,
                 Axis axis) {
  KnobDrag drag(playing.console(), knob, axis);
  measureMoves(state, playing.console().studio(), [&drag] { drag.move(); });
}

// Deck 1's volume: its channel word and deck 2's, through the crossfader.
void BM_DeckFaderMove(benchmark::State& state) {
  PlayingConsole playing;
  measureDrag(state, playing, playing.form().Vol1_Regler, Axis::Vertical);
}
BENCHMARK(BM_DeckFaderMove);

void BM_MasterMove(benchmark::State& state) {
  PlayingConsole playing;
  measureDrag(state, playing, playing.form().Master_Volume_Regler, Axis::Vertical);
}
BENCHMARK(BM_MasterMove);

void BM_CrossfaderMove(benchmark::State& state) {
  PlayingConsole playing;
  measureDrag(state, playing, playing.form().Crossfade_Regler, Axis::Horizontal);
}
BENCHMARK(BM_CrossfaderMove);

// Deck 1's pitch with deck 1 locked, so that the BPM follow rewrites deck 2's BPM each move.
void BM_PitchDragMove(benchmark::State& state) {
  PlayingConsole playing;
  playing.console().click(playing.form().Lock1);
  measureDrag(state, playing, playing.form().D1_Pitch_Regler, Axis::Vertical);
}
BENCHMARK(BM_PitchDragMove);

// Up and Down in turn on the keyboard's deck: a pitch step each, heard at once.
void BM_KeyStep(benchmark::State& state) {
  PlayingConsole playing;
  ui::Application& app = playing.console().application();
  ui::Form& form = playing.form();
  bool up = false;
  measureMoves(state, playing.console().studio(), [&] {
    up = !up;
    app.keyDown(form, up ? base::vk::Up : base::vk::Down, {});
  });
}
BENCHMARK(BM_KeyStep);

}  // namespace
