// The tempo subsystem: the pitch faders and the pitch mapping, the speed bends and pitch steps
// with the keyboard, the BPM counter with its lock and follow, and the tempo match.
#pragma once

#include "deck/deck.h"
#include "deck/forward.h"
#include "driver/forward.h"
#include "platform/forward.h"
#include "tempo/bpm_counter.h"
#include "tempo/bpm_lock.h"
#include "tempo/pitch_faders.h"
#include "tempo/pitch_nudges.h"
#include "tempo/tempo_keys.h"
#include "tempo/tempo_match.h"
#include "ui/forward.h"

namespace tempo {

// The tempo subsystem's controls that belong to no deck.
struct TempoControls {
  ui::Form& form1;       // Form1: its Tag is the keyboard's deck (0 = deck 1, 1 = deck 2)
  ui::EditBox& bpmEdit;  // BPM_Edit: the typed BPM
};

// Built by the main window once its controls exist; the event table binds the handlers of its
// parts. The follow lives in the lock, which the faders, the counter and the nudges run it
// through.
class Tempo {
 public:
  Tempo(deck::DeckState& state, const deck::Decks& decks, const TempoControls& controls,
        const driver::Card& card, ui::Clock& clock, platform::LocalClock& timeOfDay,
        char decimalSeparator);

  PitchFaders& faders() { return faders_; }
  BpmLock& lock() { return lock_; }
  BpmCounter& counter() { return counter_; }
  TempoMatch& match() { return match_; }
  PitchNudges& nudges() { return nudges_; }
  TempoKeys& keys() { return keys_; }

 private:
  BpmLock lock_;
  PitchFaders faders_;
  BpmCounter counter_;
  TempoMatch match_;
  PitchNudges nudges_;
  TempoKeys keys_;
};

}  // namespace tempo
