// The four volume faders: master and monitor volume straight to the card's mixer, and each
// deck's volume through the crossfader into its channel word.
#pragma once

#include <cstdint>

#include "deck/deck.h"
#include "deck/forward.h"
#include "driver/forward.h"
#include "mixer/mixer_controls.h"
#include "ui/forward.h"
#include "ui/shift_state.h"

namespace mixer {

class Crossfader;

// A knob's Top is its fader's value; the handlers tell the knobs apart by the sender.
class VolumeFaders {
 public:
  VolumeFaders(deck::DeckState& state, const deck::Decks& decks, const MixerControls& controls,
               const driver::Card& card, Crossfader& crossfader);

  // OnMouseDown of the four volume knobs, and of the pitch knobs after their centring.
  void ReglerMouseDown(ui::Control& sender, ui::MouseButton button, ui::ShiftState shift, int x,
                       int y);
  // OnMouseMove of the four volume knobs: every move of a drag sends at once.
  void Vol_Regler(ui::Control& sender, ui::ShiftState shift, int x, int y);
  // The knob at `top` (held on the track) as a drag to there would place it, with all the drag
  // sends and shows; the drags' anchors stay as they are. For the controller's faders.
  void Place(const ui::Control& knob, int top);

 private:
  // A fader whose level goes straight to a mixer control of the card.
  struct MixerFader {
    ui::Image& knob;
    ui::Label& text;
    std::int32_t& anchor;
    std::uint16_t control;
    int (*level)(int travel);
  };

  void placeMixerFader(const MixerFader& fader, int top);
  void placeDeckFader(const deck::Deck& deck, int top);
  void armVolumeAnchors(int y);
  void idleVolumeAnchors();

  deck::DeckState& state_;
  deck::Decks decks_;
  MixerFader master_;
  MixerFader monitor_;
  const driver::Card& card_;
  Crossfader& crossfader_;
};

}  // namespace mixer
