// The transport controls of both decks.
#include "player/transport.h"

#include <algorithm>
#include <limits>
#include <memory>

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

// The deck whose back or forward control (as `back` and `forward` pick them) sent the event,
// and the way it goes, given to `act`; nothing for another control.
template <typename Back, typename Forward, typename Act>
void actOnWay(const deck::Decks& decks, const ui::Control& sender, Back back, Forward forward,
              Act act) {
  if (const deck::Deck* deck = deck::DeckOf(decks, sender, back)) {
    act(*deck, Way::Back);
  } else if (const deck::Deck* ahead = deck::DeckOf(decks, sender, forward)) {
    act(*ahead, Way::Forward);
  }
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

// The time under pixel `x` of a bar: x / bar width × length × 1000 ms. A length no song has (or
// a captured pointer far off the bar) gives a time past 32 bits: it is held at the 32-bit ends,
// since the players' answers are used as they come and never reported as errors.
std::int32_t Transport::timeAt(int x, std::int32_t lengthS) const {
  const long double ms = static_cast<long double>(x) / controls_.deck1.bar.width() * lengthS * 1000;
  return base::roundHalfEven(std::clamp<long double>(ms, std::numeric_limits<std::int32_t>::min(),
                                                     std::numeric_limits<std::int32_t>::max()));
}

void Transport::play(const deck::Deck& deck) {
  light(deck.playLamp);
  deck.pauseButton.setTag(0);
  if (controls_.deck1.pauseButton.tag() == 0 && controls_.deck2.pauseButton.tag() == 0) {
    controls_.pauseBlinken.setEnabled(false);
  }
  link_.send(deck.window, Sequence::command("Play").then(PlaySong()));
}

void Transport::Play(ui::Control& sender) {
  if (const deck::Deck* deck = deck::DeckOf(
          decks_, sender, [](const deck::Deck& d) -> auto& { return d.playButton; }))
    play(*deck);
}

void Transport::pauseDeck(const deck::Deck& deck) {
  deck.pauseButton.setTag(deck.pauseButton.tag() > 0 ? 0 : 1);
  controls_.pauseBlinken.setEnabled(anyPaused());
  if (deck.pauseButton.tag() == 0) light(deck.playLamp);
}

void Transport::pause(const deck::Deck& deck) {
  link_.send(deck.window, Sequence::command("Pause").then(PauseToggle()));
  pauseDeck(deck);
}

void Transport::Pause(ui::Control&) {
  pause(controls_.deck1);
}

void Transport::Pause_button2Click(ui::Control&) {
  pause(controls_.deck2);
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

// The cue point is the position the player gives when its turn comes, after what was asked of
// it before.
void Transport::setCue(const deck::Deck& deck) {
  link_.send(deck.window,
             Sequence::command("Set_Cue").then(PositionQuery(), [this, &deck](std::int32_t at) {
               setCuePoint(deck, at == -1 ? 0 : at);
             }));
}

void Transport::Set_Cue(ui::Control& sender) {
  if (const deck::Deck* deck = deck::DeckOf(
          decks_, sender, [](const deck::Deck& d) -> auto& { return d.cueButton; }))
    setCue(*deck);
}

// The jump goes to the cue point as it stands when its turn comes: after a Set_Cue before it.
void Transport::cue(const deck::Deck& deck) {
  link_.send(deck.window,
             Sequence::command("Cue").thenMade([&deck] { return JumpTo(deck.cuePoint.tag()); }));
}

void Transport::Cue_buttonClick(ui::Control& sender) {
  if (const deck::Deck* deck = deck::DeckOf(
          decks_, sender, [](const deck::Deck& d) -> auto& { return d.cueButton; }))
    cue(*deck);
}

// Only the controls change; the player hears of the cue point at the next jump to it.
void Transport::stepCue(const deck::Deck& deck, Way way) {
  const std::int32_t at = deck.cuePoint.tag();
  if (way == Way::Forward) {
    // No upper limit: past the song's length too, wrapping as 32-bit arithmetic does.
    setCuePoint(deck, static_cast<std::int32_t>(std::int64_t{at} + CueStepMs));
  } else {
    setCuePoint(deck, at >= CueStepMs ? at - CueStepMs : at);
  }
}

void Transport::Cue_verstellen(ui::Control& sender) {
  actOnWay(
      decks_, sender, [](const deck::Deck& d) -> auto& { return d.cueBack; },
      [](const deck::Deck& d) -> auto& { return d.cueForward; },
      [this](const deck::Deck& deck, Way way) { stepCue(deck, way); });
}

void Transport::wind(const deck::Deck& deck, Way way) {
  if (way == Way::Back) {
    link_.send(deck.window, Sequence::command("Back 5 s").then(Back5s()));
  } else {
    link_.send(deck.window, Sequence::command("Forward 5 s").then(Forward5s()));
  }
}

void Transport::Spulen_Click(ui::Control& sender) {
  actOnWay(
      decks_, sender, [](const deck::Deck& d) -> auto& { return d.rewind; },
      [](const deck::Deck& d) -> auto& { return d.forward; },
      [this](const deck::Deck& deck, Way way) { wind(deck, way); });
}

// Leaves a playing deck paused at the start of the new song, cue point 0, its lamp blinking.
// The song change, the pause toggle and the jump are one sequence: a player takes them
// together.
void Transport::skip(const deck::Deck& deck, Way way) {
  setCuePoint(deck, 0);
  deck.pauseButton.setTag(0);
  pauseDeck(deck);
  link_.send(deck.window, Sequence::command("Skip")
                              .then(way == Way::Back ? PreviousSong() : NextSong())
                              .then(PauseToggle())
                              .then(JumpTo(0)));
}

void Transport::Skip(ui::Control& sender) {
  actOnWay(
      decks_, sender, [](const deck::Deck& d) -> auto& { return d.skipBack; },
      [](const deck::Deck& d) -> auto& { return d.skipForward; },
      [this](const deck::Deck& deck, Way way) { skip(deck, way); });
}

// The hint is a question of the console's own: one that waited too long is passed over.
void Transport::Zeitmerken(ui::Control& sender, ui::ShiftState, int x, int) {
  const deck::Deck* deck = barDeckOf(sender);
  if (deck == nullptr) return;
  const platform::WindowHandle window = deck->window;
  Hover& hover = hovers_[window];
  hover.bar = &sender;
  hover.x = x;
  if (hover.asked) return;
  hover.asked = true;
  link_.send(window, Sequence::query()
                         .then(LengthQuery(),
                               [this, window](std::int32_t length) {
                                 const Hover& last = hovers_[window];
                                 last.bar->setHint(FormatTime(timeAt(last.x, length), false,
                                                              controls_.decimalSeparator));
                               })
                         .finally([this, window] { hovers_[window].asked = false; }));
}

void Transport::Goto_Zeit(ui::Control& sender, ui::MouseButton, ui::ShiftState shift, int x, int) {
  const deck::Deck* deck = barDeckOf(sender);
  if (deck == nullptr || !exactlyLeft(shift)) return;
  const auto target = std::make_shared<std::int32_t>(0);
  link_.send(deck->window,
             Sequence::command("Seek")
                 .then(LengthQuery(),
                       [this, x, target](std::int32_t length) { *target = timeAt(x, length); })
                 .thenMade([target] { return JumpTo(*target); }));
}

}  // namespace player
