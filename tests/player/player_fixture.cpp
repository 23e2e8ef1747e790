// The main window on a fake desktop, with a song file of its own.
#include "player_fixture.h"

#include "support/console/outside_fakes.h"
#include "support/toolkit/headless_fonts.h"

namespace player_test {
// Builds the console over a fake desktop, fake outside services and a manual clock, with a song
// file in a folder that is deleted again with the fixture. Tests add players and songs, then
// either poll directly or run the clock, and the players' replies come through the desktop's
// answer.
PlayerFixture::PlayerFixture()
    : app(host, clock, toolkit_test::headlessFonts()),
      folder(console_test::freshFolder("player_songs_")),
      console(app, app::Outside{.windows = desktop,
                                .driver = card,
                                .files = files,
                                .shell = shell,
                                .localClock = timeOfDay,
                                .locale = locale}) {
  // Without this file a lookup would fail instead of just missing, which is the state
  // removeSongFile brings about.
  std::unique_ptr<platform::File> created = songFile.OpenOrCreate();
  created->close();
}

PlayerFixture::~PlayerFixture() {
  std::filesystem::remove_all(folder);
}

FakeWindow& PlayerFixture::addPlayer(const std::string& title, std::int32_t lengthS,
                                     std::int32_t positionMs, std::int32_t state) {
  return desktop.addPlayer(title, lengthS, positionMs, state);
}

void PlayerFixture::findTwoPlayers() {
  remote.search().detect();
  ASSERT_FALSE(scan.visible());
}

void PlayerFixture::storeSong(const std::string& title, float bpm, std::int32_t cueMs) {
  library::SongRecord record;
  record.setTitle(title);
  record.bpm = bpm;
  record.cue = cueMs;
  songFile.InsertSong(record);
}

void PlayerFixture::removeSongFile() {
  std::filesystem::remove(folder / library::SongFileName);
}

void PlayerFixture::run(int ms) {
  // Steps of 1 ms let each timer fire at its own time, with its questions answered before the next
  // step.
  for (int step = 0; step < ms; ++step) {
    clock.advance(1);
    app.runDueTimers();
    desktop.answer();
  }
}

}  // namespace player_test
