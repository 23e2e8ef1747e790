// A small form with just the controls the player remote control writes, on a fake desktop.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fake_desktop.h"
#include "library/song_file.h"
#include "player/player_remote.h"
#include "posix/file_system.h"
#include "support/toolkit/manual_clock.h"
#include "support/toolkit/recording_host.h"
#include "ui/application.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/timer.h"

namespace player_test {

// One deck's controls, named as in the main window with the deck's digit.
struct DeckForm {
  DeckForm(ui::Form& form, int deck, platform::WindowHandle& window);
  player::DeckControls controls();

  platform::WindowHandle& window;
  ui::Panel& bar;
  ui::Panel& barFill;
  ui::Label& time;
  ui::Label& remaining;
  ui::Label& songName;
  ui::Label& lock;
  ui::Label& bpm;
  ui::Label& cuePoint;
  ui::Label& playLamp;
  ui::Panel& pauseButton;
  ui::Panel& playButton;
  ui::Panel& cueButton;
  ui::Panel& cueForward;
  ui::Panel& cueBack;
  ui::Panel& forward;
  ui::Panel& rewind;
  ui::Panel& skipForward;
  ui::Panel& skipBack;
};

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
  // One status-poll tick, called directly.
  void poll() { remote.poll().Play_Zeit(playAnzeige); }
  // Runs the clock on by `ms`, firing the timers that come due on the way, as the host does.
  void run(int ms);

  FakeDesktop desktop;
  toolkit_test::ManualClock clock;
  toolkit_test::RecordingHost host;
  ui::Application app;
  ui::Form form{app, "Form1"};
  platform::WindowHandle window1 = 0;
  platform::WindowHandle window2 = 0;
  DeckForm deck1{form, 1, window1};
  DeckForm deck2{form, 2, window2};
  ui::PushButton& scan;
  ui::Timer playAnzeige{app, "Play_Anzeige", 100, true};
  ui::Timer pauseBlinken{app, "Pause_blinken", 300, false};
  std::filesystem::path folder;
  posix::FileSystem files;
  library::SongFile songFile;
  int hoverClears = 0;
  player::PlayerRemote remote;
};

}  // namespace player_test
