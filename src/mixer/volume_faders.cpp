// The volume faders' press and drag.
#include "mixer/volume_faders.h"

#include <algorithm>
#include <string>

#include "deck/deck_state.h"
#include "driver/driver_link.h"
#include "mixer/crossfader.h"
#include "mixer/drag.h"
#include "mixer/levels.h"
#include "ui/controls.h"

namespace mixer {
namespace {

// The card's mixer values are volume steps x 257.
constexpr std::int32_t VolumeStep = 257;

// The knob's Top for mouse position y inside it: moved by the distance between the mouse and
// the grab point, held on the track.
int placed(const ui::Control& knob, int y, std::int32_t anchor) {
  return std::clamp(knob.top() + y - anchor, TrackTop, TrackBottom);
}

}  // namespace

VolumeFaders::VolumeFaders(deck::DeckState& state, const deck::Decks& decks,
                           const MixerControls& controls, const driver::Card& card,
                           Crossfader& crossfader)
    : state_(state),
      decks_(decks),
      master_{controls.masterKnob, controls.masterText, state.DragAnchorMaster,
              driver::MasterVolumeControl, masterLevel},
      monitor_{controls.monitorKnob, controls.monitorText, state.DragAnchorMonitor,
               driver::MonitorVolumeControl, monitorLevel},
      card_(card),
      crossfader_(crossfader) {}

// A left press anchors every idle fader drag at the press point, the pitch faders' included
// (their press handler calls this one); the crossfader takes its anchor at its first move.
void VolumeFaders::ReglerMouseDown(ui::Control&, ui::MouseButton, ui::ShiftState shift, int,
                                   int y) {
  if (!leftAlone(shift)) return;
  for (std::int32_t* anchor :
       {&state_.DragAnchorVol1, &state_.DragAnchorVol2, &state_.DragAnchorMonitor,
        &state_.DragAnchorMaster, &state_.DragAnchorPitch1, &state_.DragAnchorPitch2})
    arm(*anchor, y);
}

void VolumeFaders::armVolumeAnchors(int y) {
  for (std::int32_t* anchor : {&state_.DragAnchorVol1, &state_.DragAnchorVol2,
                               &state_.DragAnchorMonitor, &state_.DragAnchorMaster})
    arm(*anchor, y);
}

void VolumeFaders::idleVolumeAnchors() {
  state_.DragAnchorVol1 = state_.DragAnchorVol2 = Idle;
  state_.DragAnchorMonitor = state_.DragAnchorMaster = Idle;
}

// Any other shift state ends every volume drag and moves nothing; the next move with the left
// button alone takes the grab point anew.
void VolumeFaders::Vol_Regler(ui::Control& sender, ui::ShiftState shift, int, int y) {
  if (!leftAlone(shift)) return idleVolumeAnchors();
  armVolumeAnchors(y);
  if (&sender == &master_.knob) return placeMixerFader(master_, placed(sender, y, master_.anchor));
  if (&sender == &monitor_.knob)
    return placeMixerFader(monitor_, placed(sender, y, monitor_.anchor));
  for (const deck::Deck* deck : {&decks_.deck1, &decks_.deck2})
    if (&sender == &deck->volumeKnob)
      return placeDeckFader(*deck, placed(sender, y, deck->volumeAnchor));
}

void VolumeFaders::Place(const ui::Control& knob, int top) {
  top = std::clamp(top, TrackTop, TrackBottom);
  if (&knob == &master_.knob) return placeMixerFader(master_, top);
  if (&knob == &monitor_.knob) return placeMixerFader(monitor_, top);
  for (const deck::Deck* deck : {&decks_.deck1, &decks_.deck2})
    if (&knob == &deck->volumeKnob) return placeDeckFader(*deck, top);
}

// Sent on every move, also when the level did not change.
void VolumeFaders::placeMixerFader(const MixerFader& fader, int top) {
  const int level = fader.level(TrackBottom - top);
  card_.SendMixerParam(fader.control, level * VolumeStep);
  fader.text.setCaption(std::to_string(level));
  fader.knob.setTop(top);
}

// The crossfader sends both decks' words.
void VolumeFaders::placeDeckFader(const deck::Deck& deck, int top) {
  const int volume = deckVolume(TrackBottom - top);
  deck.volumeText.setCaption(std::to_string(volumePercent(volume)));
  deck.volumeKnob.setTag(volume);
  deck.volumeKnob.setTop(top);
  crossfader_.UpdateCrossfade();
}

}  // namespace mixer
