// The console's invariants, checked after any event by the soak and the fuzzing of the whole
// console: the drags, the knobs, the levels, the channel words on the card, the BPM texts, the
// lamps and the song file. Each check adds one sentence per broken invariant; none when all
// hold, and then the checks of the console and the card allocate nothing.
#pragma once

#include <array>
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

// The main window's own, after start-up: each drag anchor -1 or within `reach`, where the pointer
// can be in Form1's client coordinates (an anchor is a pointer position inside a knob that stands
// on its track, so it lies within the reach less the track's ends); every knob on its track, the
// pitch knobs too; each volume Tag the volume of its knob's place; the crossfader's Tag the levels
// of its place and both volumes; each channel word the one its level, volume and monitor switch
// give; both BPM captions numbers in the locale's `separator` (as long as the song file holds
// finite BPMs); the LOCK and monitor lamps, the cue points' captions and the pause blinking
// showing what they stand for. The checks keep the BPM texts they found readable, so that a long
// run converts each text once: a text reads the same every time.
class ConsoleInvariants {
 public:
  ConsoleInvariants(const ui::Rect& reach, char separator) : reach_(reach), separator_(separator) {}

  void checkConsole(const app::TForm1& form, Broken& broken);
  // All of them for a started two-deck console on a sound card, and its song file.
  Broken check(TwoDeckConsole& console);

 private:
  void checkNumberTexts(const app::TForm1& form, Broken& broken);
  // Reads the song file into the buffer kept for it; false when it cannot be read.
  bool readSongFile(const TwoDeckConsole& console);

  ui::Rect reach_;
  char separator_ = ',';
  // The BPM counters' captions last found readable.
  std::array<std::string, 2> readable_;
  // The song file and its bytes, read again after each event into the same buffer.
  std::string songFile_;
  std::vector<std::uint8_t> songBytes_;
};

// The card holds the channel words the deck state says were last sent, each well formed, and no
// parameter block outlives its call.
void checkCard(const deck::DeckState& state, const sim::Studio& studio, Broken& broken);

// Whole 61-byte records with titles of at most 40 characters, sorted, no title twice.
void checkSongFile(const std::vector<std::uint8_t>& bytes, Broken& broken);

// All of them, once.
Broken brokenInvariants(TwoDeckConsole& console, const ui::Rect& reach);

}  // namespace console_test
