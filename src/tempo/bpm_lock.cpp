// The BPM lock buttons and the BPM follow.
#include "tempo/bpm_lock.h"

#include "deck/palette.h"
#include "tempo/bpm_values.h"
#include "ui/controls.h"

namespace tempo {
namespace {

// The lock flag in the LOCK label's Tag.
constexpr std::int32_t Unlocked = 0;
constexpr std::int32_t Locked = 1;

}  // namespace

BpmLock::BpmLock(const deck::Decks& decks, char decimalSeparator)
    : decks_(decks), separator_(decimalSeparator) {}

bool BpmLock::locked(const deck::Deck& deck) {
  return deck.lock.tag() == Locked;
}

// Not simply the opposite of locked: a tag other than 0 or 1 counts as neither, so toggle would
// unlock that deck and no follow would run with it.
bool BpmLock::unlocked(const deck::Deck& deck) {
  return deck.lock.tag() == Unlocked;
}

void BpmLock::setLock(const deck::Deck& deck, bool on) {
  deck.lock.setFontColor(on ? palette::Lit : palette::Unlit);
  // The tag is what the code reads back, the colour only what the user sees; changing both here
  // keeps them in step.
  deck.lock.setTag(on ? Locked : Unlocked);
}

void BpmLock::LockClick(ui::Control& sender) {
  const deck::Deck* deck = deck::DeckOf(
      decks_, sender, [](const deck::Deck& d) -> auto& { return d.lockButton; });
  // A sender that is no deck's lock button changes nothing.
  if (deck != nullptr) toggle(*deck);
}

void BpmLock::toggle(const deck::Deck& deck) {
  setLock(deck, unlocked(deck));
}

void BpmLock::LockSaved(ui::Control& saveButton) {
  if (const deck::Deck* deck = deck::DeckOf(
          decks_, saveButton, [](const deck::Deck& d) -> auto& { return d.saveButton; }))
    setLock(*deck, true);
}

void BpmLock::LockRecalled(const deck::Deck& deck) {
  setLock(deck, true);
}

void BpmLock::BPM_anpassen() {
  // With both decks locked, or neither, there is no single reference and both captions stay.
  if (locked(decks_.deck2) && unlocked(decks_.deck1)) {
    follow(decks_.deck2, decks_.deck1);
  } else if (unlocked(decks_.deck2) && locked(decks_.deck1)) {
    follow(decks_.deck1, decks_.deck2);
  }
}

// The locked deck is the reference.
void BpmLock::follow(const deck::Deck& reference, const deck::Deck& following) const {
  // Read before anything is written, so a failed conversion leaves the following deck untouched.
  const long double bpm = ReadBpm(reference.bpm.caption(), separator_);
  following.bpm.setCaption(
      BpmText(FollowedBpm(bpm, reference.pitchRatio, following.pitchRatio), separator_));
  // Keeps a tempo detected later from replacing the followed value.
  following.tempoAwaited = false;
}

}  // namespace tempo
