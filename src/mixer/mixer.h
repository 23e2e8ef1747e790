// The mixer: the volume faders, the crossfader and the monitor switches, and the channel word
// that carries each deck's level to the card.
#pragma once

#include "deck/deck.h"
#include "deck/deck_state.h"
#include "mixer/crossfader.h"
#include "mixer/mixer_controls.h"
#include "mixer/volume_faders.h"

namespace mixer {

// Built by the main window once its controls exist; the handlers are bound to its events.
class Mixer {
 public:
  Mixer(deck::DeckState& state, const deck::Decks& decks, const MixerControls& controls,
        const driver::Card& card)
      : crossfader_(state.DragAnchorXfade, decks, controls.crossfadeKnob, card),
        faders_(state, decks, controls, card, crossfader_) {}

  VolumeFaders& faders() { return faders_; }
  Crossfader& crossfader() { return crossfader_; }

 private:
  Crossfader crossfader_;
  VolumeFaders faders_;
};

}  // namespace mixer
