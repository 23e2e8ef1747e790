// The tempo subsystem's parts, and the handlers of the bends, steps and keys.
#include "tempo/tempo.h"

namespace tempo {

Tempo::Tempo(deck::DeckState& state, const deck::Decks& decks, const TempoControls& controls,
             const driver::Card& card, platform::LocalClock& timeOfDay, char decimalSeparator)
    : state_(state),
      decks_(decks),
      controls_(controls),
      card_(card),
      lock_(decks, decimalSeparator),
      faders_(state, decks, card, lock_, decimalSeparator),
      counter_(state, decks, controls.bpmEdit, timeOfDay, lock_, decimalSeparator),
      match_(state, decks, card, decimalSeparator) {}

// The bends', steps' and keys' behaviour comes with those controls themselves; they are bound
// already so that every event of the layout reaches its handler by its name.
void Tempo::D1_Faster1(ui::Control&, ui::MouseButton, ui::ShiftState, int, int) {}
void Tempo::D1_Faster(ui::Control&, ui::ShiftState, int, int) {}
void Tempo::FKeyDown(ui::Control&, std::uint16_t&, ui::ShiftState) {}

}  // namespace tempo
