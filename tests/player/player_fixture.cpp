// A small form with just the controls the player remote control writes.
#include "player_fixture.h"

#include "support/console/outside_fakes.h"
#include "support/toolkit/headless_fonts.h"

namespace player_test {
namespace {

template <typename T>
T& make(ui::Form& form, const std::string& name, int deck, ui::Rect bounds = {}) {
  T& control = form.add<T>(name + std::to_string(deck));
  control.setBounds(bounds);
  return control;
}

}  // namespace

DeckForm::DeckForm(ui::Form& form, int deck, platform::WindowHandle& deckWindow)
    : window(deckWindow),
      bar(make<ui::Panel>(form, "Zeitleiste0", deck, {136, 72, 121, 15})),
      barFill(make<ui::Panel>(form, "Zeitleiste1", deck, {136, 72, 1, 15})),
      time(make<ui::Label>(form, "Zeit_", deck)),
      remaining(make<ui::Label>(form, "RestZeit_", deck)),
      songName(make<ui::Label>(form, "SongName", deck)),
      lock(make<ui::Label>(form, "LOCK_Label", deck)),
      bpm(make<ui::Label>(form, "BPM_Counter", deck)),
      cuePoint(make<ui::Label>(form, "CuePoint", deck)),
      playLamp(make<ui::Label>(form, "Play_", deck)),
      pauseButton(make<ui::Panel>(form, "Pause_button", deck)),
      playButton(make<ui::Panel>(form, "PlayButton", deck)),
      cueButton(make<ui::Panel>(form, "Cue_button", deck)),
      cueForward(make<ui::Panel>(form, "Cue_vor", deck)),
      cueBack(make<ui::Panel>(form, "Cue_rueck", deck)),
      forward(make<ui::Panel>(form, "Vorlauf", deck)),
      rewind(make<ui::Panel>(form, "Ruecklauf", deck)),
      skipForward(make<ui::Panel>(form, "Skip_fw", deck)),
      skipBack(make<ui::Panel>(form, "Skip_bw", deck)) {
  songName.setCaption("SongName" + std::to_string(deck));
  lock.setCaption("LOCK");
  lock.setFontColor(player::UnlitLock);
  bpm.setCaption("100,000");
  cuePoint.setCaption("0:00,00");
  time.setCaption("0:00,00");
  remaining.setCaption("0:00");
  playLamp.setCaption("Play");
  playLamp.setFontColor(player::UnlitPlayLamp);
}

player::DeckControls DeckForm::controls() {
  return {window,  bar,      barFill,  time,        remaining,  songName,  lock,
          bpm,     cuePoint, playLamp, pauseButton, playButton, cueButton, cueForward,
          cueBack, forward,  rewind,   skipForward, skipBack};
}

PlayerFixture::PlayerFixture()
    : app(host, clock, toolkit_test::headlessFonts()),
      scan(form.add<ui::PushButton>("Scan")),
      folder(console_test::freshFolder("player_songs_")),
      songFile(files, (folder / library::SongFileName).string()),
      remote(desktop, songFile,
             player::PlayerControls{deck1.controls(), deck2.controls(), pauseBlinken, ','}, scan,
             [this] { ++hoverClears; }) {
  std::unique_ptr<platform::File> created = songFile.OpenOrCreate();
  created->close();
  playAnzeige.OnTimer = [this](ui::Timer& sender) { remote.poll().Play_Zeit(sender); };
  pauseBlinken.OnTimer = [this](ui::Timer& sender) { remote.transport().Blinken(sender); };
}

PlayerFixture::~PlayerFixture() {
  std::filesystem::remove_all(folder);
}

FakeWindow& PlayerFixture::addPlayer(const std::string& title, std::int32_t lengthS,
                                     std::int32_t positionMs, std::int32_t state) {
  FakeWindow& player = desktop.addWindow("Winamp v1.x", title);
  player.lengthS = lengthS;
  player.positionMs = positionMs;
  player.playState = state;
  return player;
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
  for (int step = 0; step < ms; ++step) {
    clock.advance(1);
    app.runDueTimers();
  }
}

}  // namespace player_test
