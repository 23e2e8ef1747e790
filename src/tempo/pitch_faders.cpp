// The pitch faders' drag and centring.
#include "tempo/pitch_faders.h"

#include "deck/deck_state.h"
#include "tempo/bpm_lock.h"
#include "tempo/deck_pitch.h"
#include "ui/controls.h"

namespace tempo {
namespace {

constexpr std::int32_t NoDrag = -1;

bool exactly(ui::ShiftState shift, ui::Shift button) {
  return shift == ui::ShiftState(button);
}

}  // namespace

PitchFaders::PitchFaders(const deck::DeckState& state, const deck::Decks& decks,
                         const driver::Card& card, BpmLock& lock, char decimalSeparator)
    : state_(state), decks_(decks), card_(card), lock_(lock), separator_(decimalSeparator) {}

void PitchFaders::D1_Pitch_regler1(ui::Control&, ui::ShiftState shift, int, int y) {
  drag(decks_.deck1, shift, y);
}

void PitchFaders::D2_Pitch_Regler1(ui::Control&, ui::ShiftState shift, int, int y) {
  drag(decks_.deck2, shift, y);
}

// `y` is in the knob's own pixels: the anchor keeps the grab point under the pointer.
void PitchFaders::drag(const deck::Deck& deck, ui::ShiftState shift, int y) {
  // The anchor is a reference into the deck's own state, so it lasts from one mouse move to the
  // next.
  std::int32_t& anchor = deck.pitchAnchor;
  // The first move only takes the anchor, so the knob does not jump. Grabbed at y 5 with its Top
  // at 126, it goes to 129 when y becomes 8.
  if (anchor == NoDrag) anchor = y;
  const int top = OnTrack(deck.pitchKnob.top() + y - anchor);
  // Moves without the button also pass the lines above and set an anchor; clearing it here lets
  // the next drag start from its own grab point.
  if (!exactly(shift, ui::Shift::Left)) {
    anchor = NoDrag;
    return;
  }
  Place(deck, top);
}

void PitchFaders::Place(const deck::Deck& deck, int top) {
  // OnTrack is applied here as well because Place is also called directly with a Top that drag has
  // not limited. The new ratio must be stored before the two calls below, which both read it from
  // the deck.
  setPitch(deck, FaderPitch(OnTrack(top), state_.PitchRange, separator_));
  sendRate(card_, deck);
  lock_.BPM_anpassen();
}

void PitchFaders::D1_Center(ui::Control&) {
  centre(decks_.deck1);
}

void PitchFaders::D2_Center(ui::Control&) {
  centre(decks_.deck2);
}

void PitchFaders::centre(const deck::Deck& deck) {
  // The default DeckPitch also puts the Tag back to 0, so the next pitch step starts from the
  // centre.
  setPitch(deck, DeckPitch{});
  sendRate(card_, deck);
}

void PitchFaders::Center(ui::Control& sender, ui::MouseButton, ui::ShiftState shift, int, int) {
  if (exactly(shift, ui::Shift::Right)) centreKnobsDeck(sender);
}

void PitchFaders::CenterDoubleClicked(ui::Control& sender, ui::MouseButton button,
                                      ui::ShiftState shift) {
  // Unlike the right press in Center, this asks only for the Double flag, so other keys held down
  // do not prevent the centring.
  if (button == ui::MouseButton::Left && shift.has(ui::Shift::Double)) centreKnobsDeck(sender);
}

void PitchFaders::centreKnobsDeck(ui::Control& knob) {
  if (const deck::Deck* deck = deck::DeckOf(
          decks_, knob, [](const deck::Deck& d) -> auto& { return d.pitchKnob; }))
    centre(*deck);
}

}  // namespace tempo
