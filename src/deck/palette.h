// The console's colours (0xBBGGRR, written in decimal as the window stores them): the one list
// the main window's layout, every subsystem and the tests read.
#pragma once

#include "ui/color.h"

namespace palette {

constexpr ui::Color Window = 3684408;          // 0x383838, the main window
constexpr ui::Color Lit = 3158016;             // 0x303000: readout digits, a lit lamp
constexpr ui::Color Unlit = 15000760;          // 0xE4E4B8: unlit digits and lamps ("LOCK")
constexpr ui::Color UnlitPlay = 14737584;      // 0xE0E0B0: the unlit play indicators
constexpr ui::Color VersionText = 11579392;    // 0xB0B000
constexpr ui::Color Title = 8080347;           // 0x7B4BDB
constexpr ui::Color BlueButton = 16744544;     // 0xFF8060
constexpr ui::Color SteelButton = 10518608;    // 0xA08050
constexpr ui::Color GreenButton = 8437824;     // 0x80C040
constexpr ui::Color RedButton = 8409312;       // 0x8050E0
constexpr ui::Color CueStepButton = 10514656;  // 0xA070E0
constexpr ui::Color NudgeButton = 5263440;     // 0x505050
constexpr ui::Color BarTrack = 8320;           // 0x002080, a position bar's track
constexpr ui::Color BarFill = 16624;           // 0x0040F0, its filled part
constexpr ui::Color Deck1Display = 4231168;    // 0x409000
constexpr ui::Color AboutBox = 4144959;        // 0x3F3F3F
constexpr ui::Color AboutLink = 16743231;      // 0xFF7B3F, the about box's e-mail link

// A monitor lamp switched on, and switched off again (the layout starts it at Unlit).
constexpr ui::Color MonitorOn = Lit;
constexpr ui::Color MonitorOff = UnlitPlay;

// The focus bars once the keyboard has switched decks: the keyboard's deck's bar and the other
// deck's (the layout starts deck 1's black and deck 2's at OtherDeckBar).
constexpr ui::Color KeyboardDeckBar = Lit;
constexpr ui::Color OtherDeckBar = UnlitPlay;

}  // namespace palette
