// One deck's part of the console: its values in the deck state and its controls on the main
// window, the one table every subsystem and test fixture reads. Built by the main window.
#pragma once

#include <concepts>
#include <cstdint>

#include "platform/window_system.h"
#include "record/forward.h"
#include "ui/forward.h"

namespace deck {

// The names in the comments are deck 1's.
struct Deck {
  int number = 1;             // 1 or 2
  std::uint16_t channel = 0;  // the card's channel: 0 for deck 1, 1 for deck 2

  // The deck's values in the deck state.
  platform::WindowHandle& window;   // PlayerWindow1; 0 = no player
  std::int32_t& pitchRatio;         // PitchRatio1, 16.16
  bool& monitorOn;                  // MonitorOn1
  std::uint32_t& channelWord;       // ChannelWord1
  std::uint8_t& xfadeLevel;         // XfadeLevel1
  std::int32_t& volumeAnchor;       // DragAnchorVol1
  std::int32_t& pitchAnchor;        // DragAnchorPitch1
  library::SongRecord& saveRecord;  // SaveRecord1
  bool& tempoAwaited;               // TempoAwaited1

  // The mixer's.
  ui::Image& volumeKnob;    // Vol1_Regler: Top the fader, Tag the volume
  ui::Label& volumeText;    // Vol1: the volume in per cent
  ui::Panel& monitorPanel;  // Monitor1_Panel: the monitor switch
  ui::Label& monitorLamp;   // Monitor1_Label

  // The tempo subsystem's.
  ui::Image& pitchTrack;    // D1_Pitch_bg
  ui::Image& pitchKnob;     // D1_Pitch_Regler: Top the fader, Tag the pitch position
  ui::Label& pitchText;     // D1_Pitch_value: the pitch in per cent
  ui::Panel& fasterButton;  // D1_Faster_button
  ui::Panel& slowerButton;  // D1_slower_button
  ui::Image& fasterArrow;   // Bild_hoch_D1, acting as the button it covers
  ui::Image& slowerArrow;   // Bild_runter_D1
  ui::Label& focusBar;      // Focus_Zeiger1: lit while the keyboard acts on the deck
  ui::Label& bpm;           // BPM_Counter1: the BPM as its caption, the tap state as its Tag
  ui::Label& lock;          // LOCK_Label1: font colour and Tag (the BPM lock flag)
  ui::Panel& lockButton;    // Lock1
  ui::Panel& matchButton;   // To_Device1: the deck takes the other deck's tempo

  // The player remote control's.
  ui::Panel& bar;          // Zeitleiste01: the position bar's track
  ui::Panel& barFill;      // Zeitleiste11: its filled part, laid over its left end
  ui::Label& time;         // Zeit_1: elapsed time
  ui::Label& remaining;    // RestZeit_1: remaining time
  ui::Label& songName;     // SongName1: the song key, the poll's record of the song
  ui::Label& cuePoint;     // CuePoint1: caption and Tag (the cue point in ms)
  ui::Label& playLamp;     // Play_1: font colour (the play indicator)
  ui::Panel& pauseButton;  // Pause_button1: Tag (the paused flag, 0 or 1)
  ui::Panel& playButton;   // PlayButton1
  ui::Panel& cueButton;    // Cue_button1
  ui::Panel& cueForward;   // Cue1_vor
  ui::Panel& cueBack;      // Cue1_rueck
  ui::Panel& forward;      // Vorlauf1
  ui::Panel& rewind;       // Ruecklauf1
  ui::Panel& skipForward;  // Skip_fw1
  ui::Panel& skipBack;     // Skip_bw1

  // The song save's.
  ui::Panel& saveButton;  // Save1
};

// Both decks, as every subsystem gets them.
struct Decks {
  Deck deck1;
  Deck deck2;
};

// A part of a deck's table that a handler's sender is looked up by, as a function of the table:
// `[](const deck::Deck& deck) -> auto& { return deck.saveButton; }`.
template <typename Part>
concept DeckPart = std::invocable<Part, const Deck&>;

// The deck whose `part` the control is, or none for any other control (the window's own, or
// another part of a deck): the one answer every handler gives a sender that is neither deck's.
template <DeckPart Part>
const Deck* DeckOf(const Decks& decks, const ui::Control& control, Part part) {
  for (const Deck* deck : {&decks.deck1, &decks.deck2})
    if (&control == &part(*deck)) return deck;
  return nullptr;
}

}  // namespace deck
