// The crossfader's drag and centring, the monitor switches and the channel words they send.
#include "mixer/crossfader.h"

#include <algorithm>

#include "deck/palette.h"
#include "driver/driver_link.h"
#include "mixer/drag.h"
#include "mixer/levels.h"
#include "ui/controls.h"

namespace mixer {
namespace {

// A deck volume as its knob's Tag holds it.
int volumeOf(const deck::Deck& deck) {
  return deck.volumeKnob.tag();
}

}  // namespace

Crossfader::Crossfader(std::int32_t& dragAnchor, const deck::Decks& decks, ui::Image& knob,
                       const driver::Card& card)
    : dragAnchor_(dragAnchor), decks_(decks), knob_(knob), card_(card) {}

void Crossfader::sendChannelWord(const deck::Deck& deck) {
  deck.channelWord = ChannelWordFor(deck.xfadeLevel, volumeOf(deck), deck.monitorOn);
  card_.SendChannelParam(deck.channel, driver::ChannelWordParam, deck.channelWord);
}

void Crossfader::UpdateCrossfade() {
  const CrossfadeLevels levels =
      crossfadeLevels(knob_.left(), volumeOf(decks_.deck1), volumeOf(decks_.deck2));
  decks_.deck1.xfadeLevel = static_cast<std::uint8_t>(levels.level1);
  decks_.deck2.xfadeLevel = static_cast<std::uint8_t>(levels.level2);
  sendChannelWord(decks_.deck1);
  sendChannelWord(decks_.deck2);
  knob_.setTag(levels.level1 + 256 * levels.level2);
}

// The knob starts to follow from the second move on, keeping the grab point under the mouse.
void Crossfader::Crossfade_regler1(ui::Control&, ui::ShiftState shift, int x, int) {
  if (!leftAlone(shift)) {
    dragAnchor_ = Idle;
    return;
  }
  arm(dragAnchor_, x);
  Place(knob_.left() + x - dragAnchor_);
}

void Crossfader::Place(int left) {
  knob_.setLeft(std::clamp(left, CrossfadeLeftEnd, CrossfadeRightEnd));
  UpdateCrossfade();
}

// A drag that goes on from a double click holds the knob at its middle.
void Crossfader::Cross_Center(ui::Control&) {
  knob_.setLeft(CrossfadeCentre);
  dragAnchor_ = CrossfadeCentreAnchor;
  UpdateCrossfade();
}

void Crossfader::Cross_Center2(ui::Control& sender, ui::MouseButton, ui::ShiftState shift, int,
                               int) {
  if (shift == ui::ShiftState(ui::Shift::Right)) Cross_Center(sender);
}

// The other deck's word is neither rebuilt nor sent.
void Crossfader::toggleMonitor(const deck::Deck& deck) {
  decks_.deck1.xfadeLevel = static_cast<std::uint8_t>(knob_.tag() & 0xFF);
  decks_.deck2.xfadeLevel = static_cast<std::uint8_t>((knob_.tag() >> 8) & 0xFF);
  deck.monitorOn = !deck.monitorOn;
  deck.monitorLamp.setFontColor(deck.monitorOn ? palette::MonitorOn : palette::MonitorOff);
  sendChannelWord(deck);
}

void Crossfader::Monitor(ui::Control& sender) {
  if (const deck::Deck* deck = deck::DeckOf(
          decks_, sender, [](const deck::Deck& d) -> auto& { return d.monitorPanel; }))
    toggleMonitor(*deck);
}

}  // namespace mixer
