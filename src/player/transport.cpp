// The transport controls of both decks.
#include "player/transport.h"

#include <algorithm>
#include <limits>

#include "base/numbers.h"
#include "deck/palette.h"
#include "player/format_time.h"
#include "ui/controls.h"
#include "ui/timer.h"

namespace player {
namespace {

constexpr std::int32_t CueStepMs = 10;

// Compares the whole set, so a left press with a modifier key or a second button held does not
// count.
bool exactlyLeft(ui::ShiftState shift) {
  return shift == ui::ShiftState(ui::Shift::Left);
}

void light(ui::Label& lamp) {
  lamp.setFontColor(palette::Lit);
}

}  // namespace

Transport::Transport(PlayerLink& link, const PlayerControls& controls)
    : link_(link), controls_(controls), decks_{controls.deck1, controls.deck2} {}

// Track and fill are separate controls, so the pointer may be over either; null when the sender is
// neither deck's.
const deck::Deck* Transport::barDeckOf(const ui::Control& sender) const {
  if (const deck::Deck* deck = deck::DeckOf(
          decks_, sender, [](const deck::Deck& d) -> auto& { return d.bar; }))
    return deck;
  return deck::DeckOf(
      decks_, sender, [](const deck::Deck& d) -> auto& { return d.barFill; });
}

// The pause button's tag is the deck's pause state: 1 paused, 0 not. The status poll writes the
// same tags.
bool Transport::anyPaused() const {
  return controls_.deck1.pauseButton.tag() > 0 || controls_.deck2.pauseButton.tag() > 0;
}

// The tag holds the milliseconds that jumps and steps work from, the caption only their display,
// so the two must change together.
void Transport::setCuePoint(const deck::Deck& deck, std::int32_t ms) {
  deck.cuePoint.setTag(ms);
  deck.cuePoint.setCaption(FormatTime(ms, true, controls_.decimalSeparator));
}

// The time under pixel `x` of the deck's bar: x / bar width × length × 1000 ms. A length no
// song has (or a captured pointer far off the bar) gives a time past 32 bits: it is held at the
// 32-bit ends, since the players' answers are used as they come and never reported as errors.
std::int32_t Transport::timeAt(PlayerLink::Run& run, const deck::Deck& deck, int x) const {
  const std::int32_t length = run.lengthQuery(deck.window);
  // The cast comes first, so the division keeps its fraction: x 150 on a bar 300 wide with a 240 s
  // song gives 0.5 × 240 × 1000 = 120000 ms.
  const long double ms = static_cast<long double>(x) / controls_.deck1.bar.width() * length * 1000;
  // Clamped while still floating point, before the value becomes an integer: a length of 3000000 s
  // at the bar's right end gives 3000000000 ms, held at 2147483647.
  return base::roundHalfEven(std::clamp<long double>(ms, std::numeric_limits<std::int32_t>::min(),
                                                     std::numeric_limits<std::int32_t>::max()));
}

void Transport::Play(ui::Control& sender) {
  const deck::Deck* deck = deck::DeckOf(
      decks_, sender, [](const deck::Deck& d) -> auto& { return d.playButton; });
  if (deck == nullptr) return;
  PlayerLink::Run run(link_);
  // Lit outright, because a paused deck's lamp may be in the dark half of its blinking.
  light(deck->playLamp);
  deck->pauseButton.setTag(0);
  // One timer blinks both lamps, so it stops only when the other deck is not paused either.
  if (controls_.deck1.pauseButton.tag() == 0 && controls_.deck2.pauseButton.tag() == 0) {
    controls_.pauseBlinken.setEnabled(false);
  }
  run.play(deck->window);
}

void Transport::pauseDeck(PlayerLink::Run& run, const deck::Deck& deck) {
  run.pauseToggle(deck.window);
  // The player is sent a toggle, not a state, so the tag is flipped in step with it; the timer and
  // lamp below depend on the new value.
  deck.pauseButton.setTag(deck.pauseButton.tag() > 0 ? 0 : 1);
  controls_.pauseBlinken.setEnabled(anyPaused());
  if (deck.pauseButton.tag() == 0) light(deck.playLamp);
}

// The deck is fixed and the sender ignored, so the keyboard can run this without passing a
// particular button.
void Transport::Pause(ui::Control&) {
  PlayerLink::Run run(link_);
  pauseDeck(run, controls_.deck1);
}

void Transport::Pause_button2Click(ui::Control&) {
  PlayerLink::Run run(link_);
  pauseDeck(run, controls_.deck2);
}

void Transport::Blinken(ui::Timer&) {
  for (const deck::Deck* deck : {&controls_.deck1, &controls_.deck2}) {
    if (deck->pauseButton.tag() <= 0) continue;
    // The lamp's own colour is the blink phase, so each deck needs no further state and any colour
    // but Lit turns Lit next.
    const bool lit = deck->playLamp.font().color == palette::Lit;
    deck->playLamp.setFontColor(lit ? palette::UnlitPlay : palette::Lit);
  }
}

void Transport::Set_Cue(ui::Control& sender) {
  const deck::Deck* deck = deck::DeckOf(
      decks_, sender, [](const deck::Deck& d) -> auto& { return d.cueButton; });
  if (deck == nullptr) return;
  PlayerLink::Run run(link_);
  const std::int32_t position = run.positionQuery(deck->window);
  // A stopped player answers -1, which becomes a cue point at the start.
  setCuePoint(*deck, position == -1 ? 0 : position);
}

void Transport::Cue_buttonClick(ui::Control& sender) {
  const deck::Deck* deck = deck::DeckOf(
      decks_, sender, [](const deck::Deck& d) -> auto& { return d.cueButton; });
  if (deck == nullptr) return;
  PlayerLink::Run run(link_);
  run.jump(deck->window, deck->cuePoint.tag());
}

// Only the controls change; the player hears of the cue point at the next jump to it.
void Transport::Cue_verstellen(ui::Control& sender) {
  if (const deck::Deck* deck = deck::DeckOf(
          decks_, sender, [](const deck::Deck& d) -> auto& { return d.cueForward; })) {
    // No upper limit: past the song's length too, wrapping as 32-bit arithmetic does.
    setCuePoint(*deck, static_cast<std::int32_t>(std::int64_t{deck->cuePoint.tag()} + CueStepMs));
  } else if (const deck::Deck* back = deck::DeckOf(
                 decks_, sender, [](const deck::Deck& d) -> auto& { return d.cueBack; })) {
    const std::int32_t cue = back->cuePoint.tag();
    // A step that would go below zero is not taken: 25 goes to 15, then 5, and stays at 5.
    setCuePoint(*back, cue >= CueStepMs ? cue - CueStepMs : cue);
  }
}

void Transport::Spulen_Click(ui::Control& sender) {
  PlayerLink::Run run(link_);
  if (const deck::Deck* deck = deck::DeckOf(
          decks_, sender, [](const deck::Deck& d) -> auto& { return d.rewind; })) {
    run.back5s(deck->window);
  } else if (const deck::Deck* ahead = deck::DeckOf(
                 decks_, sender, [](const deck::Deck& d) -> auto& { return d.forward; })) {
    run.forward5s(ahead->window);
  }
}

// Leaves a playing deck paused at the start of the new song, cue point 0, its lamp blinking.
void Transport::Skip(ui::Control& sender) {
  // Kept apart from the deck found, since it also decides the direction below.
  const deck::Deck* back = deck::DeckOf(
      decks_, sender, [](const deck::Deck& d) -> auto& { return d.skipBack; });
  const deck::Deck* deck =
      back != nullptr
          ? back
          : deck::DeckOf(
                decks_, sender, [](const deck::Deck& d) -> auto& { return d.skipForward; });
  if (deck == nullptr) return;
  PlayerLink::Run run(link_);
  setCuePoint(*deck, 0);
  if (back != nullptr) {
    run.previousSong(deck->window);
  } else {
    run.nextSong(deck->window);
  }
  // Cleared so that the flip in pauseDeck always ends at 1; a deck already paused would otherwise
  // flip to 0 and stop blinking.
  deck->pauseButton.setTag(0);
  pauseDeck(run, *deck);
  // Comes after the pause, so whatever played since the song change is taken back.
  run.jump(deck->window, 0);
}

void Transport::Zeitmerken(ui::Control& sender, ui::ShiftState, int x, int) {
  const deck::Deck* deck = barDeckOf(sender);
  if (deck == nullptr) return;
  PlayerLink::Run run(link_);
  // The hint goes on the control under the pointer, track or fill, and uses the same calculation
  // as the seek, so it shows where a click would land.
  sender.setHint(FormatTime(timeAt(run, *deck, x), false, controls_.decimalSeparator));
}

void Transport::Goto_Zeit(ui::Control& sender, ui::MouseButton, ui::ShiftState shift, int x, int) {
  const deck::Deck* deck = barDeckOf(sender);
  if (deck == nullptr || !exactlyLeft(shift)) return;
  PlayerLink::Run run(link_);
  // The length is queried while the argument is worked out, so that answer is in before the jump
  // is sent.
  run.jump(deck->window, timeAt(run, *deck, x));
}

}  // namespace player
