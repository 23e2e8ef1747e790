// The mixer: the volume faders, the crossfader and the monitor switches, and the channel word
// that carries each deck's level to the card.
#pragma once

#include "deck/deck.h"
#include "ui/shift_state.h"

namespace driver {
class Card;
}  // namespace driver

namespace ui {
class Control;
class Image;
class Label;
}  // namespace ui

namespace deck {
struct DeckState;
}  // namespace deck

namespace mixer {

// The mixer's controls that belong to no deck.
struct MixerControls {
  ui::Image& masterKnob;    // Master_Volume_Regler
  ui::Label& masterText;    // Master_Volume
  ui::Image& monitorKnob;   // Monitor_Volume_Regler
  ui::Label& monitorText;   // Monitor_Volume
  ui::Image& crossfadeKnob; // Crossfade_Regler: Left the position, Tag both levels
};

// Shared handlers find the deck or the fader by comparing the sender with its controls.
class Mixer {
 public:
  Mixer(deck::DeckState& state, const deck::Decks& decks, const MixerControls& controls,
        const driver::Card& card);

  // OnMouseDown of the four volume knobs, and of the pitch knobs after their centring.
  void ReglerMouseDown(ui::Control& sender, ui::MouseButton button, ui::ShiftState shift, int x,
                       int y);
  // OnMouseMove of the four volume knobs.
  void Vol_Regler(ui::Control& sender, ui::ShiftState shift, int x, int y);
  // OnDblClick and OnMouseDown of Crossfade_Regler: the crossfader to its centre.
  void Cross_Center(ui::Control& sender);
  void Cross_Center2(ui::Control& sender, ui::MouseButton button, ui::ShiftState shift, int x,
                     int y);
  // OnMouseMove of Crossfade_Regler.
  void Crossfade_regler1(ui::Control& sender, ui::ShiftState shift, int x, int y);
  // OnClick and OnDblClick of Monitor1_Panel / Monitor2_Panel.
  void Monitor(ui::Control& sender);

 private:
  deck::DeckState& state_;
  deck::Decks decks_;
  MixerControls controls_;
  const driver::Card& card_;
};

}  // namespace mixer
