// The console's invariants, checked after any event by the soak and the fuzzing of the whole
// console: the drags, the knobs, the levels, the channel words on the card, the number texts,
// the lamps and the song file. Each check adds one sentence per broken invariant; none when all
// hold, and then the checks of the console and the card allocate nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/geometry.h"

namespace app {
class TForm1;
}  // namespace app

namespace ui {
class Control;
}  // namespace ui

namespace deck {
struct DeckState;
}  // namespace deck

namespace sim {
class Studio;
}  // namespace sim

namespace console_test {

class TwoDeckConsole;

using Broken = std::vector<std::string>;

// A window's client area and `margin` pixels around it, where a captured pointer can go.
ui::Rect reachAround(const ui::Control& window, int margin);

// The main window's own, after start-up. `reach` is where the pointer can be, in Form1's client
// coordinates: a drag anchor is a pointer position inside a knob that stands on its track, so it
// lies within the reach less the track's ends. `separator` is the locale's decimal separator.
void checkConsole(const app::TForm1& form, const ui::Rect& reach, char separator, Broken& broken);

// The card holds the channel words the deck state says were last sent, each well formed, and no
// parameter block outlives its call.
void checkCard(const deck::DeckState& state, const sim::Studio& studio, Broken& broken);

// Whole 61-byte records with titles of at most 40 characters, sorted, no title twice.
void checkSongFile(const std::vector<std::uint8_t>& bytes, Broken& broken);

// All of them for a started two-deck console on a sound card and its song file.
Broken brokenInvariants(TwoDeckConsole& console, const ui::Rect& reach);

}  // namespace console_test
