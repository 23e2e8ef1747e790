// The pitch nudges' bends and steps.
#include "tempo/pitch_nudges.h"

#include "deck/deck_state.h"
#include "driver/driver_link.h"
#include "tempo/bpm_lock.h"
#include "tempo/deck_pitch.h"
#include "ui/controls.h"

namespace tempo {
namespace {

// Turns presses on the nudge controls, and direct calls for a deck, into rates sent to the card
// and pitches written to the deck. A sender is first resolved to a deck, a button and a direction.
// A bend sends a changed rate but leaves PitchRatio alone, so sending PitchRatio again is enough
// to end it. A step writes the deck's pitch and then runs the BPM follow, and leaves the sending
// of the new ratio to a later call.
const ui::ShiftState LeftAndRight = ui::Shift::Left | ui::Shift::Right;

void sendRatio(const driver::Card& card, const deck::Deck& deck, std::int32_t ratio) {
  card.SendChannelParam(deck.channel, driver::RateParam, static_cast<std::uint32_t>(ratio));
}

}  // namespace

// The whole set is compared, so one more button or key in `shift` makes this false and D1_Faster1
// sends the unbent ratio.
bool Bends(ui::ShiftState shift) {
  return shift == ui::ShiftState(ui::Shift::Left) || shift == LeftAndRight;
}

bool Steps(ui::ShiftState shift) {
  return shift == ui::ShiftState(ui::Shift::Right) || shift == LeftAndRight;
}

PitchNudges::PitchNudges(const deck::DeckState& state, const deck::Decks& decks,
                         const driver::Card& card, BpmLock& lock, char decimalSeparator)
    : state_(state), decks_(decks), card_(card), lock_(lock), separator_(decimalSeparator) {}

// Controls are matched by address. The returned deck points into decks_, so a Nudge must not
// outlive this object.
std::optional<PitchNudges::Nudge> PitchNudges::nudgeOf(const ui::Control& sender) const {
  for (const deck::Deck* deck : {&decks_.deck1, &decks_.deck2}) {
    if (&sender == &deck->fasterButton || &sender == &deck->fasterArrow)
      return Nudge{deck, &deck->fasterButton, NudgeDirection::Faster};
    if (&sender == &deck->slowerButton || &sender == &deck->slowerArrow)
      return Nudge{deck, &deck->slowerButton, NudgeDirection::Slower};
  }
  return std::nullopt;
}

PitchNudges::Nudge PitchNudges::nudgeOn(const deck::Deck& deck, NudgeDirection direction) {
  return {&deck, direction == NudgeDirection::Faster ? &deck.fasterButton : &deck.slowerButton,
          direction};
}

ui::Panel* PitchNudges::buttonOf(const ui::Control& sender) const {
  const std::optional<Nudge> nudge = nudgeOf(sender);
  return nudge ? nudge->button : nullptr;
}

bool PitchNudges::D1_Faster1(ui::Control& sender, ui::MouseButton, ui::ShiftState shift, int, int,
                             int increment) {
  const std::optional<Nudge> nudge = nudgeOf(sender);
  if (!nudge) return true;
  // A step the range refuses is treated as the span's limits are: no report mid-mix, and here
  // nothing is sent either, since no rate comes of it.
  if (Steps(shift) && !steppedPitch(*nudge, increment)) return false;
  if (Bends(shift)) {
    bend(*nudge->deck, nudge->direction);
  } else {
    // A press of the right button alone comes here too: the ratio from before the step goes out,
    // and the stepped one waits for the next send.
    release(*nudge->deck);
  }
  // Stepping comes after the send, so with both buttons held the bend is taken from the ratio
  // before the step.
  if (Steps(shift)) Pitch_anpassen(*nudge->button, increment);
  return true;
}

void PitchNudges::bend(const deck::Deck& deck, NudgeDirection direction) {
  // With a SpeedFactor of 1.25, a ratio of 65536 goes out as 81920 for faster and 52429 for
  // slower.
  sendRatio(card_, deck, BentRatio(deck.pitchRatio, state_.SpeedFactor, direction));
}

void PitchNudges::release(const deck::Deck& deck) {
  sendRatio(card_, deck, deck.pitchRatio);
}

bool PitchNudges::step(const deck::Deck& deck, NudgeDirection direction, int increment) {
  const Nudge nudge = nudgeOn(deck, direction);
  // Tried before anything is sent, so that a refused step leaves the card as it was.
  if (!steppedPitch(nudge, increment)) return false;
  release(deck);
  return Pitch_anpassen(*nudge.button, increment);
}

bool PitchNudges::Pitch_anpassen(const ui::Panel& button, int increment) {
  const std::optional<Nudge> nudge = nudgeOf(button);
  if (!nudge) return false;
  const std::optional<DeckPitch> pitch = steppedPitch(*nudge, increment);
  if (!pitch) return false;
  setPitch(*nudge->deck, *pitch);
  lock_.BPM_anpassen();
  return true;
}

std::optional<DeckPitch> PitchNudges::steppedPitch(const Nudge& nudge, int increment) const {
  // The step starts from the knob's Tag, which is finer than its pixel position. At PitchRange 10
  // an increment of 5 is 150 units: from position 0 that gives 0.05 per cent and the ratio 65569.
  return SteppedPitch(nudge.deck->pitchKnob.tag(),
                      StepSize(increment, state_.PitchRange, nudge.direction), state_.PitchRange,
                      separator_);
}

}  // namespace tempo
