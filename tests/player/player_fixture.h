// The main window on a fake desktop, for the player remote control's own tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/console.h"
#include "fake_desktop.h"
#include "library/song_file.h"
#include "player/player_remote.h"
#include "posix/file_system.h"
#include "support/console/outside_fakes.h"
#include "support/toolkit/manual_clock.h"
#include "support/toolkit/recording_host.h"
#include "ui/application.h"
#include "ui/timer.h"

namespace player_test {

class PlayerFixture : public ::testing::Test {
 protected:
  PlayerFixture();
  ~PlayerFixture() override;

  // A player window at the bottom of the z-order (the next one found).
  FakeWindow& addPlayer(const std::string& title, std::int32_t lengthS = 0,
                        std::int32_t positionMs = 0, std::int32_t state = 0);
  // Both players found, as after the automatic detection.
  void findTwoPlayers();
  // Stores a song in the song file.
  void storeSong(const std::string& title, float bpm, std::int32_t cueMs);
  // Takes the song file away: every lookup fails.
  void removeSongFile();
  // One status-poll tick, called directly, and the players' answers to it.
  void poll() {
    remote.poll().Play_Zeit(playAnzeige);
    desktop.answer();
  }
  // Runs the clock on by `ms`, firing the timers that come due on the way, as the host does.
  void run(int ms);

  FakeDesktop desktop;
  toolkit_test::ManualClock clock;
  toolkit_test::RecordingHost host;
  ui::Application app;
  std::filesystem::path folder;
  posix::FileSystem disk;
  console_test::FolderFileSystem files{disk, folder};
  console_test::NoCard card;
  console_test::RecordingShell shell;
  console_test::ClockTimeOfDay timeOfDay{clock, 0};
  console_test::FixedLocale locale{','};
  // The console on the fake desktop, its main window not shown: the poll and the transport run
  // as bound.
  app::Console console;
  app::TForm1& form = console.form1();
  const deck::Deck& deck1 = form.decks().deck1;
  const deck::Deck& deck2 = form.decks().deck2;
  platform::WindowHandle& window1 = form.state().PlayerWindow1;
  platform::WindowHandle& window2 = form.state().PlayerWindow2;
  ui::PushButton& scan = form.Scan;
  ui::Timer& playAnzeige = form.Play_Anzeige;
  ui::Timer& pauseBlinken = form.Pause_blinken;
  library::SongFile songFile{files};
  player::PlayerRemote& remote = form.players();
};

}  // namespace player_test
