// The keyboard control of the tempo.
#include "tempo/tempo_keys.h"

#include "base/virtual_keys.h"
#include "deck/palette.h"
#include "tempo/bpm_counter.h"
#include "tempo/deck_pitch.h"
#include "tempo/pitch_nudges.h"
#include "ui/controls.h"
#include "ui/form.h"

namespace tempo {
namespace {

namespace vk = base::vk;

constexpr std::int32_t Deck1Keys = 0;
constexpr std::int32_t Deck2Keys = 1;

}  // namespace

TempoKeys::TempoKeys(ui::Form& form1, const deck::Decks& decks, const driver::Card& card,
                     PitchNudges& nudges, const BpmCounter& counter)
    : form1_(form1), decks_(decks), card_(card), nudges_(nudges), counter_(counter) {}

const deck::Deck& TempoKeys::keyboardDeck() const {
  return form1_.tag() == Deck2Keys ? decks_.deck2 : decks_.deck1;
}

KeyOutcome TempoKeys::FKeyDown(ui::Control&, std::uint16_t& key, ui::ShiftState, int increment) {
  if (counter_.editing()) return {};
  const deck::Deck& deck = keyboardDeck();
  switch (key) {
    case vk::Tab:
    case vk::Numpad0:
    case vk::Left:
    case vk::Right: switchDeck(); return {};
    case vk::Numpad5:
    case vk::Up: return step(NudgeDirection::Faster, increment);
    case vk::Numpad2:
    case vk::Down: return step(NudgeDirection::Slower, increment);
    case vk::Space: return {.deckToPause = deck.number};
    default: return {};
  }
}

// All four switching keys flip the deck; none chooses one.
void TempoKeys::switchDeck() {
  form1_.setTag(form1_.tag() == Deck1Keys ? Deck2Keys : Deck1Keys);
  const deck::Deck& keys = keyboardDeck();
  const deck::Deck& other = &keys == &decks_.deck1 ? decks_.deck2 : decks_.deck1;
  keys.focusBar.setColor(palette::KeyboardDeckBar);
  other.focusBar.setColor(palette::OtherDeckBar);
}

// The step a right press on the nudge button makes, then its stepped rate sent at once: a key
// has no release. A step the range refuses sends nothing.
KeyOutcome TempoKeys::step(NudgeDirection direction, int increment) {
  const deck::Deck& deck = keyboardDeck();
  if (!nudges_.step(deck, direction, increment)) return {};
  sendRate(card_, deck);
  return {.steppedButton =
              direction == NudgeDirection::Faster ? &deck.fasterButton : &deck.slowerButton};
}

}  // namespace tempo
