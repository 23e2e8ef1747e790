// The console's invariants.
#include "support/console/console_invariants.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>

#include "app/main_window.h"
#include "base/numbers.h"
#include "deck/palette.h"
#include "mixer/levels.h"
#include "player/format_time.h"
#include "record/song_record.h"
#include "sim/studio.h"
#include "support/console/console_fixture.h"

namespace console_test {
namespace {

// Every vertical fader, the pitch faders too, runs over the same track.
constexpr int TrackTop = mixer::TrackTop;
// Y grows downwards, so TrackBottom - top is a knob's height above the lowest place on its track.
constexpr int TrackBottom = mixer::TrackBottom;

std::string text(std::int64_t number) {
  return std::to_string(number);
}

// The sentence is only built when the invariant is broken.
template <typename Sentence>
void expect(bool holds, Broken& broken, Sentence sentence) {
  // Faults are collected, not thrown, so one check can report several. The callable runs here or
  // not at all, which lets the callers' lambdas capture locals by reference.
  if (!holds) broken.push_back(sentence());
}

bool within(int value, int low, int high) {
  return value >= low && value <= high;
}

// One drag anchor of the deck state, with its field's name for the report and the axis that
// decides which range it must keep.
struct Anchor {
  const char* name;
  std::int32_t value;
  bool horizontal;  // the crossfader's X; the others are Y
};

// The allowed range is that of a pointer coordinate inside `reach` less a knob's place on its
// track. With a reach from -10 up to but not including 110 and a track from 20 to 80, say, it runs
// from -10 - 80 = -90 to 109 - 20 = 89. The value -1 passes whatever the range is.
void checkAnchors(const deck::DeckState& state, const ui::Rect& reach, Broken& broken) {
  const std::array<Anchor, 7> anchors{{{"DragAnchorVol1", state.DragAnchorVol1, false},
                                       {"DragAnchorVol2", state.DragAnchorVol2, false},
                                       {"DragAnchorMonitor", state.DragAnchorMonitor, false},
                                       {"DragAnchorMaster", state.DragAnchorMaster, false},
                                       {"DragAnchorPitch1", state.DragAnchorPitch1, false},
                                       {"DragAnchorPitch2", state.DragAnchorPitch2, false},
                                       {"DragAnchorXfade", state.DragAnchorXfade, true}}};
  for (const Anchor& anchor : anchors) {
    const int low =
        anchor.horizontal ? reach.left - mixer::CrossfadeRightEnd : reach.top - TrackBottom;
    const int high = anchor.horizontal ? reach.right() - 1 - mixer::CrossfadeLeftEnd
                                       : reach.bottom() - 1 - TrackTop;
    expect(anchor.value == -1 || within(anchor.value, low, high), broken, [&] {
      return std::string(anchor.name) + " is " + text(anchor.value) + ": neither -1 nor within " +
             text(low) + ".." + text(high);
    });
  }
}

void checkKnob(const ui::Control& knob, int place, int low, int high, Broken& broken) {
  expect(within(place, low, high), broken, [&] {
    return knob.name() + " stands at " + text(place) + ", off its track " + text(low) + ".." +
           text(high);
  });
}

void checkKnobs(const app::TForm1& form, Broken& broken) {
  for (const ui::Control* knob :
       {&form.Vol1_Regler, &form.Vol2_Regler, &form.Master_Volume_Regler,
        &form.Monitor_Volume_Regler, &form.D1_Pitch_Regler, &form.D2_Pitch_Regler})
    checkKnob(*knob, knob->top(), TrackTop, TrackBottom, broken);
  // The crossfader slides sideways, so its left edge is held against its own two ends.
  checkKnob(form.Crossfade_Regler, form.Crossfade_Regler.left(), mixer::CrossfadeLeftEnd,
            mixer::CrossfadeRightEnd, broken);
}

// Each deck's volume Tag is the volume of its knob's place, the crossfader's Tag the levels of
// its place and both volumes, and the channel word the one those levels give.
void checkLevels(const app::TForm1& form, Broken& broken) {
  const deck::Decks& decks = form.decks();
  for (const deck::Deck* deck : {&decks.deck1, &decks.deck2}) {
    // Worked out afresh from where the knob stands, so a knob that was moved without its Tag being
    // updated, or the reverse, shows up here.
    const int volume = mixer::deckVolume(TrackBottom - deck->volumeKnob.top());
    expect(deck->volumeKnob.tag() == volume, broken, [&] {
      return deck->volumeKnob.name() + " Tag " + text(deck->volumeKnob.tag()) +
             " is not the volume " + text(volume) + " of its place";
    });
  }
  // The volumes come from the Tags, not from the places, so the crossfader is judged against what
  // the decks hold, even when a Tag was just reported as wrong.
  const int vol1 = decks.deck1.volumeKnob.tag();
  const int vol2 = decks.deck2.volumeKnob.tag();
  const mixer::CrossfadeLevels levels =
      mixer::crossfadeLevels(form.Crossfade_Regler.left(), vol1, vol2);
  const std::int32_t tag = form.Crossfade_Regler.tag();
  // The Tag packs both levels into one number, deck 1 in the low byte and deck 2 in the next:
  // levels 200 and 100 give 200 + 256 * 100 = 25800.
  expect(tag == levels.level1 + 256 * levels.level2, broken, [&] {
    return "Crossfade_Regler Tag " + text(tag) + " is not the levels " + text(levels.level1) +
           " and " + text(levels.level2) + " of its place and the volumes";
  });
  // Unpacks the Tag itself, not `levels`, so the channel words are compared with what the
  // crossfader holds: 25800 & 0xFF is 200 and 25800 >> 8 is 100.
  const std::array<int, 2> level{tag & 0xFF, tag >> 8 & 0xFF};
  const std::array<int, 2> volume{vol1, vol2};
  int side = 0;
  for (const deck::Deck* deck : {&decks.deck1, &decks.deck2}) {
    const std::uint32_t word = mixer::ChannelWordFor(level[side], volume[side], deck->monitorOn);
    expect(deck->channelWord == word, broken, [&] {
      return "deck " + text(deck->number) + "'s channel word " + text(deck->channelWord) +
             " is not the word " + text(word) + " its level, volume and monitor switch give";
    });
    ++side;
  }
}

bool readsAsNumber(const std::string& caption, char separator) {
  try {
    // Text that parses to an infinity or to no number at all is refused as well; a parse that
    // throws counts as unreadable.
    return std::isfinite(base::parseNumber(caption, separator));
  } catch (const std::exception&) {
    return false;
  }
}

// The lamps and texts that show a value: LOCK lit exactly when locked, the monitor lamp lit
// exactly when monitoring, the cue point's caption its Tag, the blinking running exactly while
// a deck is paused.
void checkShownState(const app::TForm1& form, char separator, Broken& broken) {
  const deck::Decks& decks = form.decks();
  bool anyPaused = false;
  for (const deck::Deck* deck : {&decks.deck1, &decks.deck2}) {
    const auto which = [deck] { return "deck " + text(deck->number) + "'s "; };
    const std::int32_t locked = deck->lock.tag();
    const bool lockLit = deck->lock.font().color == palette::Lit;
    // Both halves must hold: a flag other than 0 or 1 is broken whatever the lamp shows, and a lit
    // lamp on an unlocked deck is as wrong as a dark one on a locked deck.
    expect((locked == 0 || locked == 1) && lockLit == (locked == 1), broken,
           [&] { return which() + "LOCK lamp does not show its flag " + text(locked); });
    expect((deck->monitorLamp.font().color == palette::MonitorOn) == deck->monitorOn, broken,
           [&] { return which() + "monitor lamp does not show its switch"; });
    const std::int32_t cue = deck->cuePoint.tag();
    expect(deck->cuePoint.caption() == player::FormatTime(cue, true, separator), broken, [&] {
      return which() + "cue point shows \"" + deck->cuePoint.caption() + "\" for " + text(cue) +
             " ms";
    });
    const std::int32_t paused = deck->pauseButton.tag();
    expect(paused == 0 || paused == 1, broken,
           [&] { return which() + "paused flag is " + text(paused); });
    // Any flag but 0 counts as paused here, even one just reported as out of range.
    anyPaused = anyPaused || paused != 0;
  }
  // Judged after the loop because one timer serves both decks: it must run if either is paused and
  // stand still if neither is.
  expect(form.Pause_blinken.enabled() == anyPaused, broken, [] {
    return std::string("the pause blinking does not run exactly while a deck is paused");
  });
}

}  // namespace

// The window's client area grown by `margin` on every side. A window of 800 by 600 with a margin
// of 50 gives a rectangle from (-50, -50), 900 wide and 700 high.
ui::Rect reachAround(const ui::Control& window, int margin) {
  return {-margin, -margin, window.width() + 2 * margin, window.height() + 2 * margin};
}

void ConsoleInvariants::checkConsole(const app::TForm1& form, Broken& broken) {
  checkAnchors(form.state(), reach_, broken);
  checkKnobs(form, broken);
  checkLevels(form, broken);
  checkNumberTexts(form, broken);
  checkShownState(form, separator_, broken);
}

// Remembers each label's last caption that read as a number, so an unchanged text is not parsed
// again at every check. An unreadable caption is not remembered and is therefore reported at each
// check until it changes.
void ConsoleInvariants::checkNumberTexts(const app::TForm1& form, Broken& broken) {
  // Not the pitch texts: the centring writes "0,00" whatever the separator.
  const std::array<const ui::Control*, 2> labels{&form.BPM_Counter1, &form.BPM_Counter2};
  for (std::size_t n = 0; n < labels.size(); ++n) {
    const std::string& caption = labels[n]->caption();
    if (caption == readable_[n]) continue;
    if (readsAsNumber(caption, separator_)) {
      readable_[n] = caption;
      continue;
    }
    broken.push_back(labels[n]->name() + " shows \"" + caption + "\", not a number");
  }
}

void checkCard(const deck::DeckState& state, const sim::Studio& studio, Broken& broken) {
  const sim::Card& card = studio.card();
  int channel = 0;
  for (const std::uint32_t word : {state.ChannelWord1, state.ChannelWord2}) {
    const std::optional<std::uint32_t> held = card.channelParam(channel, 0);
    // A channel that was never given a word holds none, which compares unequal to any word and so
    // counts as broken.
    expect(held == word, broken, [&] {
      return "the card holds " + (held ? text(*held) : std::string("no word")) + " on channel " +
             text(channel) + ", the state says " + text(word) + " was sent";
    });
    // Looks at the state's word, not the card's, so it still tells something when the two differ.
    expect(sim::decodeChannelWord(word).wellFormed, broken, [&] {
      return "channel " + text(channel) + "'s word " + text(word) + " is not well formed";
    });
    ++channel;
  }
  // Checked between events, when no driver call is under way: each parameter block must have been
  // freed by then.
  expect(studio.heap().liveBlocks() == 0, broken, [&] {
    return text(static_cast<std::int64_t>(studio.heap().liveBlocks())) +
           " parameter blocks outlived their call";
  });
  expect(studio.heap().badFrees() == 0, broken, [&] {
    return text(static_cast<std::int64_t>(studio.heap().badFrees())) +
           " frees of a block that was not there";
  });
}

void checkSongFile(const std::vector<std::uint8_t>& bytes, Broken& broken) {
  constexpr std::size_t size = library::RecordSize;
  expect(bytes.size() % size == 0, broken, [&] {
    return "the song file's " + text(static_cast<std::int64_t>(bytes.size())) +
           " bytes are no whole number of records";
  });
  std::string_view previous;
  // Only whole records are visited. Bytes left over at the end were reported above and are not
  // read as a record.
  for (std::size_t at = 0; at + size <= bytes.size(); at += size) {
    const std::size_t index = at / size;
    expect(bytes[at] <= library::MaxTitleLength, broken, [&] {
      return "record " + text(static_cast<std::int64_t>(index)) + "'s title is " + text(bytes[at]) +
             " characters long";
    });
    // A record starts with the title's length in one byte, followed by its characters. A length
    // over the maximum was reported above; cutting it here keeps the view from running on past the
    // longest title.
    const std::string_view title(reinterpret_cast<const char*>(&bytes[at + 1]),
                                 std::min<std::size_t>(bytes[at], library::MaxTitleLength));
    // Strictly ascending, so two records with equal titles are broken too. The first record has
    // nothing before it to compare with.
    expect(index == 0 || library::compareTitles(previous, title) < 0, broken, [&] {
      return "record " + text(static_cast<std::int64_t>(index)) + " \"" + std::string(title) +
             "\" does not sort after \"" + std::string(previous) + "\"";
    });
    // A view into `bytes`, not a copy; it stays valid because the vector does not change during
    // the loop.
    previous = title;
  }
}

bool ConsoleInvariants::readSongFile(const TwoDeckConsole& console) {
  // The path is looked up once and kept, so one ConsoleInvariants object belongs to one console:
  // given another, it would go on reading the first one's file.
  if (songFile_.empty()) songFile_ = console.songFilePath().string();
  const int file = ::open(songFile_.c_str(), O_RDONLY);
  if (file < 0) return false;
  // Clearing a vector keeps its storage, so repeated checks of a file of similar size need no new
  // allocation.
  songBytes_.clear();
  std::array<std::uint8_t, 4096> chunk;
  ssize_t count = 0;
  // A read may bring fewer bytes than asked for, so only the first `count` of the chunk are taken.
  while ((count = ::read(file, chunk.data(), chunk.size())) > 0)
    songBytes_.insert(songBytes_.end(), chunk.begin(), chunk.begin() + count);
  ::close(file);
  // The loop ends on 0 at the end of the file and on -1 after an error. A folder in the file's
  // place can be opened for reading, but its first read fails and so gives false here.
  return count == 0;
}

Broken ConsoleInvariants::check(TwoDeckConsole& console) {
  Broken broken;
  checkConsole(console.form(), broken);
  checkCard(console.state(), console.studio(), broken);
  // The bytes are judged only after a complete read, since on failure songBytes_ may hold an
  // earlier check's file or part of one. A missing song file is itself a broken invariant.
  if (readSongFile(console))
    checkSongFile(songBytes_, broken);
  else
    broken.emplace_back("the song file cannot be read");
  return broken;
}

Broken brokenInvariants(TwoDeckConsole& console, const ui::Rect& reach) {
  // A new object for each call, so nothing is remembered between calls. A caller that checks after
  // many events can keep a ConsoleInvariants instead and profit from its stored path, buffer and
  // captions.
  return ConsoleInvariants(reach, console.decimalSeparator()).check(console);
}

}  // namespace console_test
