// The mixer's handlers.
#include "mixer/mixer.h"

#include "deck/deck_state.h"

namespace mixer {
namespace {

bool leftAlone(ui::ShiftState shift) {
  return shift == ui::ShiftState(ui::Shift::Left);
}

// An idle anchor (-1) takes the mouse position; a running drag keeps its own.
void arm(std::int32_t& anchor, int at) {
  if (anchor == -1) anchor = at;
}

}  // namespace

Mixer::Mixer(deck::DeckState& state, const deck::Decks& decks, const MixerControls& controls,
             const driver::Card& card)
    : state_(state), decks_(decks), controls_(controls), card_(card) {}

// A left press anchors every idle fader drag at the press point, the pitch faders' included
// (their press handler calls this one); the crossfader takes its anchor at its first move.
void Mixer::ReglerMouseDown(ui::Control&, ui::MouseButton, ui::ShiftState shift, int, int y) {
  if (!leftAlone(shift)) return;
  for (std::int32_t* anchor :
       {&state_.DragAnchorVol1, &state_.DragAnchorVol2, &state_.DragAnchorMonitor,
        &state_.DragAnchorMaster, &state_.DragAnchorPitch1, &state_.DragAnchorPitch2})
    arm(*anchor, y);
}

// The other handlers' behaviour comes with the mixer itself; they are bound already so that every
// event of the layout reaches its handler by its name.
void Mixer::Vol_Regler(ui::Control&, ui::ShiftState, int, int) {}
void Mixer::Cross_Center(ui::Control&) {}
void Mixer::Cross_Center2(ui::Control&, ui::MouseButton, ui::ShiftState, int, int) {}
void Mixer::Crossfade_regler1(ui::Control&, ui::ShiftState, int, int) {}
void Mixer::Monitor(ui::Control&) {}

}  // namespace mixer
