// The whole console on the simulated studio, driven by raw input read from the bytes: moves,
// presses and releases with any shift state, keys, characters, time passing and playlist
// changes, each run through the dispatcher and the event table. After every event the console's
// invariants hold (the drags' anchors, the knobs on their tracks, the levels and the channel
// words on the card, readable BPM captions, the lamps, the song file).
//
// Input: a byte of settings (bit 0 the locale's "." instead of ",", bit 1 a song file holding
// the first song of each player with a BPM and cue point from the next three bytes), then
// events to the end, at most MostEvents. An event is a byte whose value modulo 8 gives the kind
// (move, press, release, leave, key, character, wait, playlist) and whose eighths the window
// (Form1, the about box, the options dialog; a hidden one means Form1), then:
//   move, press, release: a point, a shift-state byte, and for a press or release a button
//     byte (left, right, middle modulo 3). A point is a byte naming a control of the window
//     (below 160, modulo their number) or one of Form1's knobs (from 160 on, on Form1) and a
//     byte each for x and y inside it (modulo its size), or, when that byte is 240 or more,
//     two 16-bit words for x and y anywhere, as a host's coordinates are;
//   key: a 16-bit virtual key and a shift-state byte; character: a byte;
//   wait: a byte of 2 ms steps; playlist: a player byte (modulo 2) and a playlist byte.
// A press carries its button in its shift state and a release does not, as both hosts report
// them; every other flag is as read. A press on EXIT goes beside it, since EXIT ends the
// console.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "record/song_record.h"
#include "sim/playlist.h"
#include "support/console/console_events.h"
#include "support/console/console_fixture.h"
#include "support/console/console_invariants.h"
#include "ui/form.h"

namespace {

using console_test::ConsoleEvent;
using console_test::ConsoleEvents;
using console_test::TwoDeckConsole;

// Events per input: enough for drags, dialogs and a few poll ticks between them; more would
// only make each run slower.
constexpr int MostEvents = 32;
// A point's first byte: below OnAKnob a control of the window, from there on one of Form1's
// knobs (what most faults of a drag need), from AnyPoint on no control but the coordinates.
constexpr std::uint8_t OnAKnob = 160;
constexpr std::uint8_t AnyPoint = 240;
constexpr int WaitStepMs = 2;

// Where a pointer can be: anywhere a 16-bit coordinate reaches.
const ui::Rect Reach{std::numeric_limits<std::int16_t>::min(),
                     std::numeric_limits<std::int16_t>::min(), 1 << 16, 1 << 16};

// The song file's record of a player's first song, as the console looks it up.
std::vector<std::uint8_t> firstSongRecord(int player, float bpm, std::int32_t cueMs) {
  const std::string title = " " + sim::builtInPlaylist(player).front().title + " ";
  library::SongRecord record;
  record.setTitle(title);
  record.length = sim::builtInPlaylist(player).front().lengthSeconds;
  record.bpm = bpm;
  record.cue = cueMs;
  const library::RecordBytes bytes = library::encodeRecord(record);
  return {bytes.begin(), bytes.end()};
}

console_test::ConsoleSetup readSetup(fuzz::FuzzInput& input) {
  const std::uint8_t settings = input.byte();
  console_test::ConsoleSetup setup;
  // Kept in memory, the trace would grow with every message to the card.
  setup.studio.traceFile = "/dev/null";
  setup.repaint = false;
  setup.decimalSeparator = (settings & 1) != 0 ? '.' : ',';
  if ((settings & 2) != 0) {
    const float bpm = 60.0f + static_cast<float>(input.byte());
    const std::int32_t cueMs = input.word() * 10;
    std::vector<std::uint8_t> file = firstSongRecord(1, bpm, cueMs);
    const std::vector<std::uint8_t> second = firstSongRecord(2, bpm, cueMs);
    file.insert(file.end(), second.begin(), second.end());
    setup.songFile = file;
  }
  return setup;
}

ui::Point readPoint(fuzz::FuzzInput& input, ConsoleEvents& events, int window) {
  const std::uint8_t aim = input.byte();
  const std::vector<const ui::Control*>& targets =
      window == 0 && aim >= OnAKnob ? events.knobs() : events.targets(window);
  if (aim >= AnyPoint || targets.empty()) {
    const auto x = static_cast<std::int16_t>(input.word());
    return {x, static_cast<std::int16_t>(input.word())};
  }
  const ui::Rect at = targets[aim % targets.size()]->boundsInForm();
  const int x = at.left + input.byte() % std::max(at.width, 1);
  return {x, at.top + input.byte() % std::max(at.height, 1)};
}

ui::MouseButton readButton(fuzz::FuzzInput& input) {
  switch (input.byte() % 3) {
    case 1: return ui::MouseButton::Right;
    case 2: return ui::MouseButton::Middle;
    default: return ui::MouseButton::Left;
  }
}

ui::ShiftState readShift(fuzz::FuzzInput& input) {
  return ui::ShiftState::fromBits(input.byte());
}

ConsoleEvent readEvent(fuzz::FuzzInput& input, ConsoleEvents& events) {
  const std::uint8_t head = input.byte();
  ConsoleEvent event;
  event.kind = static_cast<ConsoleEvent::Kind>(head % ConsoleEvent::KindCount);
  event.window = events.shownOr0(head / ConsoleEvent::KindCount % events.windowCount());
  switch (event.kind) {
    case ConsoleEvent::Kind::Move:
      event.at = readPoint(input, events, event.window);
      event.shift = readShift(input);
      break;
    case ConsoleEvent::Kind::Press:
      event.at = events.offExit(event.window, readPoint(input, events, event.window));
      event.button = readButton(input);
      event.shift = readShift(input).with(console_test::buttonFlag(event.button));
      break;
    case ConsoleEvent::Kind::Release:
      event.at = readPoint(input, events, event.window);
      event.button = readButton(input);
      event.shift = readShift(input).without(console_test::buttonFlag(event.button));
      break;
    case ConsoleEvent::Kind::Leave: break;
    case ConsoleEvent::Kind::Key:
      event.key = input.word();
      event.shift = readShift(input);
      break;
    case ConsoleEvent::Kind::Character: event.character = static_cast<char>(input.byte()); break;
    case ConsoleEvent::Kind::Wait: event.ms = input.byte() * WaitStepMs; break;
    case ConsoleEvent::Kind::Playlist:
      event.player = 1 + input.byte() % 2;
      event.playlist = input.byte() % events.playlistCount();
      break;
  }
  return event;
}

// The events so far, for the report of a broken invariant.
std::string report(const std::vector<ConsoleEvent>& events) {
  std::string lines;
  for (std::size_t n = 0; n < events.size(); ++n)
    lines += "  " + std::to_string(n) + ": " + events[n].describe() + "\n";
  return lines;
}

void checkAfter(TwoDeckConsole& console, console_test::ConsoleInvariants& invariants,
                const std::vector<ConsoleEvent>& history) {
  const console_test::Broken broken = invariants.check(console);
  console.host().forget();
  console.shell().forget();
  FUZZ_CHECK(broken.empty(), "after\n" + report(history) + "  " + broken.front());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  TwoDeckConsole console(readSetup(input));
  ConsoleEvents events(console);
  console_test::ConsoleInvariants invariants(Reach, console.decimalSeparator());
  std::vector<ConsoleEvent> history;
  checkAfter(console, invariants, history);
  for (int n = 0; n < MostEvents && !input.empty(); ++n) {
    ConsoleEvent event = readEvent(input, events);
    history.push_back(event);
    do {
      events.apply(event);
      checkAfter(console, invariants, history);
    } while (event.kind == ConsoleEvent::Kind::Wait && event.ms > 0);
  }
  return 0;
}
