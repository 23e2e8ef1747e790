// The pitch nudges' bends and steps.
#include "tempo/pitch_nudges.h"

#include <string>

#include "deck/deck_state.h"
#include "driver/driver_link.h"
#include "tempo/bpm_lock.h"
#include "tempo/deck_pitch.h"
#include "ui/controls.h"

namespace tempo {
namespace {

const ui::ShiftState LeftAndRight = ui::Shift::Left | ui::Shift::Right;

void sendRatio(const driver::Card& card, const deck::Deck& deck, std::int32_t ratio) {
  card.SendChannelParam(deck.channel, driver::RateParam, static_cast<std::uint32_t>(ratio));
}

}  // namespace

bool Bends(ui::ShiftState shift) {
  return shift == ui::ShiftState(ui::Shift::Left) || shift == LeftAndRight;
}

bool Steps(ui::ShiftState shift) {
  return shift == ui::ShiftState(ui::Shift::Right) || shift == LeftAndRight;
}

PitchNudges::PitchNudges(const deck::DeckState& state, const deck::Decks& decks,
                         const driver::Card& card, BpmLock& lock, char decimalSeparator)
    : state_(state), decks_(decks), card_(card), lock_(lock), separator_(decimalSeparator) {}

std::optional<PitchNudges::Nudge> PitchNudges::nudgeOf(const ui::Control& sender) const {
  for (const deck::Deck* deck : {&decks_.deck1, &decks_.deck2}) {
    if (&sender == &deck->fasterButton || &sender == &deck->fasterArrow)
      return Nudge{deck, &deck->fasterButton, NudgeDirection::Faster};
    if (&sender == &deck->slowerButton || &sender == &deck->slowerArrow)
      return Nudge{deck, &deck->slowerButton, NudgeDirection::Slower};
  }
  return std::nullopt;
}

ui::Panel* PitchNudges::buttonOf(const ui::Control& sender) const {
  const std::optional<Nudge> nudge = nudgeOf(sender);
  return nudge ? nudge->button : nullptr;
}

void PitchNudges::D1_Faster1(ui::Control& sender, ui::MouseButton, ui::ShiftState shift, int, int,
                             int increment) {
  const std::optional<Nudge> nudge = nudgeOf(sender);
  if (!nudge) return;
  const deck::Deck& deck = *nudge->deck;
  sendRatio(card_, deck,
            Bends(shift) ? BentRatio(deck.pitchRatio, state_.SpeedFactor, nudge->direction)
                         : deck.pitchRatio);
  if (Steps(shift)) Pitch_anpassen(*nudge->button, increment);
}

void PitchNudges::Pitch_anpassen(const ui::Panel& button, int increment) {
  const std::optional<Nudge> nudge = nudgeOf(button);
  if (!nudge) return;
  const deck::Deck& deck = *nudge->deck;
  const std::int32_t position = deck.pitchKnob.tag();
  const std::optional<DeckPitch> pitch =
      SteppedPitch(position, StepSize(increment, state_.PitchRange, nudge->direction),
                   state_.PitchRange, separator_);
  if (!pitch) {
    throw StepRefused("No pitch step: the pitch position " + std::to_string(position) +
                      " of deck " + std::to_string(deck.number) +
                      " stands for no speed at the range " + std::to_string(state_.PitchRange) +
                      "; drag or centre its pitch fader");
  }
  setPitch(deck, *pitch);
  lock_.BPM_anpassen();
}

}  // namespace tempo
