// A deck's pitch on the console.
#include "tempo/deck_pitch.h"

#include "deck/deck.h"
#include "driver/driver_link.h"
#include "ui/controls.h"

namespace tempo {

void setPitch(const deck::Deck& deck, const DeckPitch& pitch) {
  deck.pitchKnob.setTop(pitch.knobTop);
  // The next pitch step starts from this Tag, so it has to match the ratio set below.
  deck.pitchKnob.setTag(pitch.position);
  deck.pitchRatio = pitch.ratio;
  deck.pitchText.setCaption(pitch.text);
}

// The ratio is taken from the deck, so setPitch must run first for a new pitch.
void sendRate(const driver::Card& card, const deck::Deck& deck) {
  card.SendChannelParam(deck.channel, driver::RateParam,
                        static_cast<std::uint32_t>(deck.pitchRatio));
}

}  // namespace tempo
