// The mixer's handlers.
#include "mixer/mixer.h"

namespace mixer {

Mixer::Mixer(deck::DeckState& state, const deck::Decks& decks, const MixerControls& controls,
             const driver::Card& card)
    : state_(state), decks_(decks), controls_(controls), card_(card) {}

// The handlers' behaviour comes with the mixer itself; they are bound already so that every
// event of the layout reaches its handler by its name.
void Mixer::ReglerMouseDown(ui::Control&, ui::MouseButton, ui::ShiftState, int, int) {}
void Mixer::Vol_Regler(ui::Control&, ui::ShiftState, int, int) {}
void Mixer::Cross_Center(ui::Control&) {}
void Mixer::Cross_Center2(ui::Control&, ui::MouseButton, ui::ShiftState, int, int) {}
void Mixer::Crossfade_regler1(ui::Control&, ui::ShiftState, int, int) {}
void Mixer::Monitor(ui::Control&) {}

}  // namespace mixer
