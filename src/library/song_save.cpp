// SAVE for both decks.
#include "library/song_save.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "base/errors.h"
#include "base/numbers.h"
#include "library/song_file.h"
#include "platform/file_system.h"
#include "player/player_link.h"
#include "record/song_record.h"
#include "ui/controls.h"

namespace library {
namespace {

// The BPM as the record stores it, in single precision; a caption beyond the largest single
// value (a typed "1E40") has none.
float singleBpm(long double bpm) {
  if (std::fabs(bpm) > std::numeric_limits<float>::max()) throw base::InvalidFloatOp();
  return static_cast<float>(bpm);
}

}  // namespace

SongSave::SongSave(const deck::Decks& decks, player::PlayerLink& players, SongFile& songs,
                   char decimalSeparator)
    : decks_(decks), players_(players), songs_(songs), separator_(decimalSeparator) {}

void SongSave::save(const deck::Deck& deck, const std::string& title, std::int32_t lengthS) {
  SongRecord record;
  record.setTitle(title);
  record.length = lengthS;  // no player answers 0
  record.bpm = singleBpm(base::parseNumber(deck.bpm.caption(), separator_));
  record.cue = deck.cuePoint.tag();
  // The song file is made sure of and held open to the end; the handle is released on every
  // path, an error's included.
  const std::unique_ptr<platform::File> held = songs_.OpenOrCreate();
  deck.saveRecord = record;
  songs_.InsertSong(deck.saveRecord);
  songs_.Close(*held);
}

void SongSave::SaveClick(ui::Control& sender, std::function<void()> saved) {
  const deck::Deck* deck = deck::DeckOf(
      decks_, sender, [](const deck::Deck& d) -> auto& { return d.saveButton; });
  if (deck == nullptr) return;
  players_.send(deck->window,
                player::Sequence::command("SAVE").then(
                    player::LengthQuery(), [this, deck, title = deck->songName.caption(),
                                            saved = std::move(saved)](std::int32_t lengthS) {
                      save(*deck, title, lengthS);
                      if (saved) saved();
                    }));
}

}  // namespace library
