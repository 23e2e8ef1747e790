// The status poll: times, position bars, song recall and play states of both decks.
#include "player/status_poll.h"

#include <algorithm>
#include <memory>

#include "base/numbers.h"
#include "deck/palette.h"
#include "library/song_file.h"
#include "library/title_key.h"
#include "platform/track_tempo.h"
#include "player/format_time.h"
#include "player/player_search.h"
#include "ui/controls.h"
#include "ui/timer.h"

namespace player {
namespace {

constexpr int BpmDecimals = 3;
// The BPM is a single-precision value: seven significant digits before the decimals.
constexpr int BpmPrecision = 7;

// length × 1000 − position in 32 bits; answers too large for a song wrap around instead of
// overflowing.
std::int32_t remainingMs(std::int32_t lengthS, std::int32_t positionMs) {
  return static_cast<std::int32_t>(std::int64_t{lengthS} * 1000 - positionMs);
}

}  // namespace

StatusPoll::StatusPoll(PlayerLink& link, PlayerSearch& search, library::SongFile& songs,
                       const PlayerControls& controls)
    : link_(link), search_(search), songs_(songs), controls_(controls) {}

void StatusPoll::Play_Zeit(ui::Timer&) {
  if (search_.searching()) search_.detect();
  for (const deck::Deck* deck : {&controls_.deck1, &controls_.deck2}) {
    if (deck->window == 0) showTimes(*deck, 0, 0);
  }
  ask(controls_.deck1.window);
  ask(controls_.deck2.window);
  followSong(controls_.deck1);
  followSong(controls_.deck2);
  updateBlinking();
}

void StatusPoll::ask(platform::WindowHandle window) {
  if (window == 0 || std::find(asked_.begin(), asked_.end(), window) != asked_.end()) return;
  asked_.push_back(window);
  const auto answers = std::make_shared<Answers>();
  link_.send(window,
             Sequence::query()
                 .then(LengthQuery(), [answers](std::int32_t a) { answers->lengthS = a; })
                 .then(PositionQuery(), [answers](std::int32_t a) { answers->positionMs = a; })
                 .then(PlayStateQuery(), [answers](std::int32_t a) { answers->playing = a; })
                 .then(PlayStateQuery(),
                       [this, window, answers](std::int32_t a) {
                         answers->paused = a;
                         show(window, *answers);
                       })
                 .finally([this, window] { std::erase(asked_, window); }));
}

// The answers are the player's: they go to whichever decks it serves when they come.
void StatusPoll::show(platform::WindowHandle window, const Answers& answers) {
  for (const deck::Deck* deck : {&controls_.deck1, &controls_.deck2}) {
    if (deck->window == window) showTimes(*deck, answers.lengthS, answers.positionMs);
  }
  for (const deck::Deck* deck : {&controls_.deck1, &controls_.deck2}) {
    if (deck->window == window) showPlayState(*deck, answers);
  }
  updateBlinking();
}

// The bar uses the position as answered (-1 while stopped gives an empty bar); a length of 0
// leaves the bar as it was, and the remaining time is shown even then.
void StatusPoll::showTimes(const deck::Deck& deck, std::int32_t length, std::int32_t position) {
  if (length != 0) {
    const long double share = static_cast<long double>(position) / length * 0.001L;
    deck.barFill.setWidth(base::roundHalfEven(share * deck.bar.width()));
  }
  if (position == -1) position = 0;
  const char separator = controls_.decimalSeparator;
  deck.time.setCaption(FormatTime(position, true, separator));
  deck.remaining.setCaption(FormatTime(remainingMs(length, position), false, separator));
}

// The song-name caption is the poll's record of the deck's song: a recall runs only when the
// key changes, so edits of BPM and cue point stay while the song stays.
// A tempo detected for the song before no longer concerns the deck.
void StatusPoll::followSong(const deck::Deck& deck) {
  const std::string key = library::TitleKey(link_.titleRead(deck.window));
  if (key == deck.songName.caption()) return;
  deck.songName.setCaption(key);
  deck.tempoAwaited = false;
  if (controls_.trackTempo != nullptr) controls_.trackTempo->cancel(deck.number);
  recall(deck, key);
}

// A song not in the song file has its tempo detected from its track, where that can be done.
void StatusPoll::recall(const deck::Deck& deck, const std::string& key) {
  const library::SongRecord record = key.empty() ? library::SongRecord{} : songs_.FindSong(key);
  if (record.titleLength == 0) {
    deck.lock.setFontColor(palette::Unlit);
    deck.lock.setTag(0);
    if (!key.empty() && controls_.trackTempo != nullptr) {
      controls_.trackTempo->analyse(deck.number, deck.window);
      deck.tempoAwaited = true;
    }
    return;
  }
  const char separator = controls_.decimalSeparator;
  deck.lock.setFontColor(palette::Lit);
  deck.lock.setTag(1);
  deck.bpm.setCaption(base::formatFixed(record.bpm, BpmDecimals, separator, BpmPrecision));
  deck.cuePoint.setCaption(FormatTime(record.cue, true, separator));
  deck.cuePoint.setTag(record.cue);
}

// Playing lights the indicator and clears the paused flag; paused sets the flag.
void StatusPoll::showPlayState(const deck::Deck& deck, const Answers& answers) {
  if (answers.playing == StatePlaying) {
    deck.playLamp.setFontColor(palette::Lit);
    deck.pauseButton.setTag(0);
  }
  if (answers.paused == StatePaused) deck.pauseButton.setTag(1);
}

void StatusPoll::updateBlinking() {
  controls_.pauseBlinken.setEnabled(controls_.deck1.pauseButton.tag() != 0 ||
                                    controls_.deck2.pauseButton.tag() != 0);
}

}  // namespace player
