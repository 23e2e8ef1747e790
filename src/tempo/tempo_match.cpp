// The tempo match.
#include "tempo/tempo_match.h"

#include "deck/deck_state.h"
#include "tempo/bpm_values.h"
#include "tempo/deck_pitch.h"
#include "ui/controls.h"

namespace tempo {

TempoMatch::TempoMatch(const deck::DeckState& state, const deck::Decks& decks,
                       const driver::Card& card, char decimalSeparator)
    : state_(state), decks_(decks), card_(card), separator_(decimalSeparator) {}

// The BPM is parsed from the deck's caption on each call, so a match works from the text the deck
// holds at that moment.
MatchSide TempoMatch::sideOf(const deck::Deck& deck) const {
  return {.deck = deck.number,
          .bpm = ReadBpm(deck.bpm.caption(), separator_),
          .ratio = deck.pitchRatio};
}

void TempoMatch::Pitch_uebertragen(ui::Control& sender) {
  // The sender is identified by comparing it with the match buttons; a control belonging to no
  // deck gives null and the click does nothing.
  const deck::Deck* deck = deck::DeckOf(
      decks_, sender, [](const deck::Deck& d) -> auto& { return d.matchButton; });
  if (deck != nullptr) match(*deck);
}

void TempoMatch::match(const deck::Deck& target) {
  const deck::Deck& reference = target.number == 1 ? decks_.deck2 : decks_.deck1;
  const MatchSide targetSide = sideOf(target);
  const MatchSide referenceSide = sideOf(reference);
  // The pitch is set before the rate is sent, because sendRate is handed only the deck and not the
  // new pitch.
  setPitch(target, MatchPitch(targetSide, referenceSide, state_.PitchRange, separator_));
  sendRate(card_, target);
}

}  // namespace tempo
