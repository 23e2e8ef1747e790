// SAVE for both decks.
#include "library/song_save.h"

namespace library {

SongSave::SongSave(const deck::Decks& decks, player::PlayerLink& players, SongFile& songs,
                   char decimalSeparator)
    : decks_(decks), players_(players), songs_(songs), separator_(decimalSeparator) {}

// The behaviour comes with SAVE itself; the handler is bound already so that every event of
// the layout reaches its handler by its name.
void SongSave::SaveClick(ui::Control&) {}

}  // namespace library
