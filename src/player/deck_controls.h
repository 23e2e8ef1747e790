// The controls and deck-state fields the player remote control reads and writes, per deck.
#pragma once

#include "platform/window_system.h"
#include "ui/color.h"

namespace ui {
class Label;
class Panel;
class Timer;
}  // namespace ui

namespace player {

// Lamp colours (0xBBGGRR).
constexpr ui::Color LitText = 0x303000;        // play indicator on, BPM lock on
constexpr ui::Color UnlitPlayLamp = 0xE0E0B0;  // the play indicator's colour in the form
constexpr ui::Color UnlitLock = 0xE4E4B8;      // "LOCK"'s colour in the form

// One deck's part of the main window; the names in the comments are deck 1's.
struct DeckControls {
  platform::WindowHandle& window;  // PlayerWindow1 of the deck state; 0 = no player
  ui::Panel& bar;                  // Zeitleiste01: the position bar's track
  ui::Panel& barFill;              // Zeitleiste11: its filled part, laid over its left end
  ui::Label& time;                 // Zeit_1: elapsed time
  ui::Label& remaining;            // RestZeit_1: remaining time
  ui::Label& songName;             // SongName1: the song key, the poll's record of the song
  ui::Label& lock;                 // LOCK_Label1: font colour and Tag (the BPM lock flag)
  ui::Label& bpm;                  // BPM_Counter1: the BPM as its caption
  ui::Label& cuePoint;             // CuePoint1: caption and Tag (the cue point in ms)
  ui::Label& playLamp;             // Play_1: font colour (the play indicator)
  ui::Panel& pauseButton;          // Pause_button1: Tag (the paused flag, 0 or 1)
  ui::Panel& playButton;           // PlayButton1
  ui::Panel& cueButton;            // Cue_button1
  ui::Panel& cueForward;           // Cue1_vor
  ui::Panel& cueBack;              // Cue1_rueck
  ui::Panel& forward;              // Vorlauf1
  ui::Panel& rewind;               // Ruecklauf1
  ui::Panel& skipForward;          // Skip_fw1
  ui::Panel& skipBack;             // Skip_bw1
};

struct PlayerControls {
  DeckControls deck1;
  DeckControls deck2;
  ui::Timer& pauseBlinken;      // the 300 ms pause blinking
  char decimalSeparator = ',';  // the locale's, read once at start-up
};

}  // namespace player
