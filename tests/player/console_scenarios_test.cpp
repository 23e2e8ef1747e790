// The player remote control in the whole console on the simulated studio, driven by real mouse
// events at window coordinates and checked against the studio's trace and the controls.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "base/numbers.h"
#include "deck/palette.h"
#include "player/format_time.h"
#include "record/song_record.h"
#include "support/console/console_fixture.h"

namespace console_test {
namespace {

using ui::MouseButton;
using ui::Shift;
using ui::ShiftState;

// The built-in playlists' first songs: player 1 starts on the first, player 2 on the second.
constexpr const char* Song1Key = " Night Drive (Club Mix) ";
constexpr int Song1Seconds = 312;
constexpr const char* Song2Key = " Velvet Engine ";
constexpr int Song2Seconds = 298;

std::vector<std::string> playerLines(const TwoDeckConsole& console) {
  std::vector<std::string> lines;
  for (const std::string& line : console.trace())
    if (line.starts_with("{\"player\"")) lines.push_back(line);
  return lines;
}

std::string command(int player, int id, int lParam = 0) {
  return "{\"player\":" + std::to_string(player) + ",\"command\":" + std::to_string(id) +
         ",\"lparam\":" + std::to_string(lParam) + "}";
}

std::string jump(int player, int ms) {
  return "{\"player\":" + std::to_string(player) + ",\"jump\":" + std::to_string(ms) + "}";
}

std::vector<std::uint8_t> songFileOf(const std::string& key, float bpm, std::int32_t cueMs) {
  library::SongRecord record;
  record.setTitle(key);
  record.bpm = bpm;
  record.cue = cueMs;
  const library::RecordBytes bytes = library::encodeRecord(record);
  return {bytes.begin(), bytes.end()};
}

// The console after its first poll tick: both players found, both stopped.
class Console : public ::testing::Test {
 protected:
  explicit Console(ConsoleSetup setup = {}) : console(std::move(setup)) {
    console.tick(100);
    trace0 = playerLines(console).size();
  }
  // The player lines since the first tick.
  std::vector<std::string> newLines() const {
    const std::vector<std::string> all = playerLines(console);
    return {all.begin() + static_cast<std::ptrdiff_t>(trace0), all.end()};
  }
  bool lit(const ui::Label& lamp) const { return lamp.font().color == palette::Lit; }
  // A press and release at `x` pixels from the left of a position bar, in the middle of its height.
  void clickBar(const ui::Panel& bar, int x, MouseButton button = MouseButton::Left,
                ShiftState keys = {}) {
    const ui::Rect at = bar.boundsInForm();
    console.moveTo(at.left + x, at.top + at.height / 2, keys);
    console.press(at.left + x, at.top + at.height / 2, button, keys);
    console.release(at.left + x, at.top + at.height / 2, button, keys);
  }

  TwoDeckConsole console;
  app::TForm1& form = console.form();
  std::size_t trace0 = 0;
};

TEST(ConsoleScan, CatchesTheClicksUntilBothPlayersAreFound) {
  ConsoleSetup setup;
  setup.studio.players = 0;
  TwoDeckConsole console(setup);
  app::TForm1& form = console.form();

  console.click(form.PlayButton1);
  EXPECT_TRUE(form.Scan.visible());
  console.studio().addPlayer();
  console.click(form.Cue_button2);
  EXPECT_TRUE(form.Scan.visible());
  EXPECT_EQ(console.state().PlayerWindow1, console.studio().playerWindow(1));
  console.studio().addPlayer();
  console.click(form.Skip_fw1);
  EXPECT_FALSE(form.Scan.visible());
  EXPECT_FALSE(form.Scan.enabled());
  // None of these clicks reached a transport button.
  EXPECT_TRUE(playerLines(console).empty());

  // The player started last lies on top: it is deck 1.
  console.click(form.PlayButton1);
  EXPECT_EQ(playerLines(console), (std::vector<std::string>{command(2, 40045, 1000)}));
}

TEST(ConsoleScan, OnePlayerThenASecondAppearingLater) {
  ConsoleSetup setup;
  setup.studio.players = 1;
  setup.studio.playersAtMs = {1000};
  TwoDeckConsole console(setup);
  app::TForm1& form = console.form();

  console.tick(500);
  EXPECT_TRUE(form.Scan.visible());
  EXPECT_EQ(form.SongName1.caption(), Song1Key);
  EXPECT_EQ(form.SongName2.caption(), "");
  console.tick(600);
  EXPECT_FALSE(form.Scan.visible());
  EXPECT_EQ(console.state().PlayerWindow1, console.studio().playerWindow(2));
  EXPECT_EQ(console.state().PlayerWindow2, console.studio().playerWindow(1));
}

TEST_F(Console, APlayingDeckShowsItsTimeAndBar) {
  console.click(form.PlayButton1);
  console.tick(2000);
  const std::int32_t position = console.studio().player(1).reportedPosition();
  ASSERT_GT(position, 1900);
  EXPECT_EQ(form.Zeit_1.caption(), player::FormatTime(position, true, ','));
  EXPECT_EQ(form.RestZeit_1.caption(),
            player::FormatTime(Song1Seconds * 1000 - position, false, ','));
  EXPECT_EQ(form.Zeitleiste11.width(),
            base::roundHalfEven(static_cast<long double>(position) / Song1Seconds * 0.001L * 121));
  EXPECT_TRUE(lit(form.Play_1));

  // Deck 2 is stopped: an empty bar, no time, the whole length remaining.
  EXPECT_EQ(form.Zeitleiste12.width(), 0);
  EXPECT_EQ(form.Zeit_2.caption(), "0:00,00");
  EXPECT_EQ(form.RestZeit_2.caption(), player::FormatTime(Song2Seconds * 1000, false, ','));
  EXPECT_FALSE(lit(form.Play_2));
}

class ConsoleWithSongs : public Console {
 protected:
  static ConsoleSetup withSong() {
    ConsoleSetup setup;
    setup.songFile = songFileOf(Song1Key, 126.0f, 32100);
    return setup;
  }
  ConsoleWithSongs() : Console(withSong()) {}
};

TEST_F(ConsoleWithSongs, TheFirstTickRecallsTheStoredSong) {
  EXPECT_EQ(form.SongName1.caption(), Song1Key);
  EXPECT_EQ(form.BPM_Counter1.caption(), "126,000");
  EXPECT_EQ(form.CuePoint1.caption(), "0:32,10");
  EXPECT_EQ(form.CuePoint1.tag(), 32100);
  EXPECT_EQ(form.LOCK_Label1.tag(), 1);
  EXPECT_TRUE(lit(form.LOCK_Label1));
  EXPECT_EQ(form.SongName2.caption(), Song2Key);
  EXPECT_EQ(form.BPM_Counter2.caption(), "100,000");
  EXPECT_EQ(form.LOCK_Label2.tag(), 0);

  console.click(form.Cue_button1);
  EXPECT_EQ(newLines(), (std::vector<std::string>{jump(1, 32100)}));
}

TEST_F(ConsoleWithSongs, ARightPressOnOptionsSwapsTheDecks) {
  console.rightPress(form.Options_Panel, Shift::Shift);
  EXPECT_EQ(console.state().PlayerWindow1, console.studio().playerWindow(1));

  console.rightPress(form.Options_Panel);
  EXPECT_EQ(console.state().PlayerWindow1, console.studio().playerWindow(2));
  EXPECT_EQ(console.state().PlayerWindow2, console.studio().playerWindow(1));
  console.tick(100);
  // Deck 1's new song is not stored: LOCK off, the BPM and cue of before stay.
  EXPECT_EQ(form.SongName1.caption(), Song2Key);
  EXPECT_EQ(form.LOCK_Label1.tag(), 0);
  EXPECT_EQ(form.BPM_Counter1.caption(), "126,000");
  EXPECT_EQ(form.CuePoint1.tag(), 32100);
  EXPECT_EQ(form.SongName2.caption(), Song1Key);
  EXPECT_EQ(form.LOCK_Label2.tag(), 1);
  EXPECT_EQ(form.BPM_Counter2.caption(), "126,000");

  console.click(form.PlayButton1);
  EXPECT_EQ(newLines(), (std::vector<std::string>{command(2, 40045, 1000)}));
}

// LOCK stays lit through a stall of the player, and its return recalls nothing over the BPM
// the user typed or the cue point nudged.
TEST_F(ConsoleWithSongs, AStalledPlayerKeepsItsLockAndTheUsersEdits) {
  ASSERT_EQ(form.LOCK_Label1.tag(), 1);
  form.BPM_Counter1.setCaption("131,500");
  console.click(form.Cue1_vor);
  ASSERT_EQ(form.CuePoint1.caption(), "0:32,11");

  console.studio().player(1).hang(350);
  for (int tick = 0; tick < 6; ++tick) {
    console.tick(100);
    EXPECT_EQ(form.LOCK_Label1.tag(), 1) << "tick " << tick;
    EXPECT_TRUE(lit(form.LOCK_Label1)) << "tick " << tick;
  }
  ASSERT_FALSE(console.studio().player(1).hung());

  EXPECT_EQ(form.SongName1.caption(), Song1Key);
  EXPECT_EQ(form.BPM_Counter1.caption(), "131,500");
  EXPECT_EQ(form.CuePoint1.caption(), "0:32,11");
  EXPECT_EQ(form.CuePoint1.tag(), 32110);
}

// A stalled deck shows what the console last knew of it, and a command given meanwhile reaches
// the player once it answers again.
TEST_F(Console, AStalledPlayerKeepsItsDeckAndGetsTheCommandsGivenMeanwhile) {
  console.click(form.PlayButton2);
  console.tick(100);
  const std::string remaining1 = form.RestZeit_1.caption();
  console.studio().player(1).hang(1000);

  console.tick(500);
  EXPECT_EQ(form.Zeit_2.caption(),
            player::FormatTime(console.studio().player(2).reportedPosition(), true, ','));
  EXPECT_EQ(form.RestZeit_1.caption(), remaining1);
  EXPECT_EQ(form.SongName1.caption(), Song1Key);

  // The click changes the deck at once; the player hears of it when it answers.
  const std::size_t before = console.trace().size();
  console.click(form.Skip_fw1);
  EXPECT_EQ(form.Pause_button1.tag(), 1);
  console.tick(400);
  EXPECT_EQ(console.studio().player(1).songIndex(), 0);
  console.tick(200);
  EXPECT_EQ(console.studio().player(1).songIndex(), 1);
  std::vector<std::string> toPlayer1;
  const std::vector<std::string> lines = console.trace();
  for (std::size_t i = before; i < lines.size(); ++i) {
    if (lines[i].find(R"("player":1,)") != std::string::npos) toPlayer1.push_back(lines[i]);
  }
  EXPECT_EQ(toPlayer1, (std::vector<std::string>{command(1, 40048, 0), command(1, 40046, 0),
                                                 R"({"player":1,"jump":0})"}));
  console.tick(200);
  EXPECT_EQ(form.Zeit_1.caption(), "0:00,00");
}

// A command that waited more than 2 s for its player is dropped, with its line, not sent late.
TEST_F(Console, ACommandOlderThanTwoSecondsIsDroppedWithItsLine) {
  console.tick(100);
  console.studio().player(1).hang(2500);
  console.tick(100);
  console.click(form.PlayButton1);
  console.tick(2600);
  EXPECT_EQ(console.studio().player(1).state(), sim::PlayState::Stopped);
  EXPECT_EQ(console.studio().desktop().droppedLines(),
            std::vector<std::string>{
                "player 1: Play was dropped: it waited more than 2 s for its player"});
  const std::vector<std::string> lines = console.trace();
  EXPECT_NE(
      std::find(
          lines.begin(), lines.end(),
          R"({"player":1,"dropped":"Play was dropped: it waited more than 2 s for its player"})"),
      lines.end());
}

TEST_F(Console, PauseOnAStoppedPlayerBlinksUntilPlay) {
  console.click(form.Pause_button1);
  EXPECT_EQ(form.Pause_button1.tag(), 1);
  EXPECT_TRUE(form.Pause_blinken.enabled());
  std::vector<bool> lamp;
  for (int period = 0; period < 3; ++period) {
    console.tick(300);
    lamp.push_back(lit(form.Play_1));
  }
  EXPECT_EQ(lamp, (std::vector<bool>{true, false, true}));

  console.click(form.PlayButton1);
  EXPECT_EQ(form.Pause_button1.tag(), 0);
  EXPECT_TRUE(lit(form.Play_1));
  EXPECT_FALSE(form.Pause_blinken.enabled());
  console.tick(600);
  EXPECT_TRUE(lit(form.Play_1));
  EXPECT_EQ(newLines(), (std::vector<std::string>{command(1, 40046), command(1, 40045, 1000)}));
}

TEST_F(Console, BothDecksPausedAndOnePlayedKeepsTheBlinking) {
  console.click(form.PlayButton1);
  console.click(form.PlayButton2);
  console.tick(100);
  console.click(form.Pause_button1);
  console.click(form.Pause_button2);
  console.tick(100);
  EXPECT_EQ(form.Pause_button1.tag(), 1);
  EXPECT_EQ(form.Pause_button2.tag(), 1);
  console.click(form.PlayButton2);
  console.tick(100);
  EXPECT_TRUE(form.Pause_blinken.enabled());
  EXPECT_EQ(form.Pause_button2.tag(), 0);
  console.click(form.Pause_button1);
  console.tick(100);
  EXPECT_FALSE(form.Pause_blinken.enabled());
  EXPECT_TRUE(lit(form.Play_1));
}

TEST_F(Console, SkipOnAPlayingPlayerLeavesItPausedAtTheStartOfTheNextSong) {
  console.click(form.PlayButton1);
  console.tick(1500);
  console.click(form.Skip_fw1);
  EXPECT_EQ(newLines(), (std::vector<std::string>{command(1, 40045, 1000), command(1, 40048),
                                                  command(1, 40046), jump(1, 0)}));
  console.tick(100);
  EXPECT_EQ(console.studio().player(1).songIndex(), 1);
  EXPECT_EQ(console.studio().player(1).state(), sim::PlayState::Paused);
  EXPECT_EQ(form.Pause_button1.tag(), 1);
  EXPECT_EQ(form.CuePoint1.tag(), 0);
  EXPECT_EQ(form.Zeit_1.caption(), "0:00,00");
  EXPECT_TRUE(form.Pause_blinken.enabled());
}

TEST_F(Console, SkipBackOnAStoppedPlayerStillPausesAndBlinks) {
  console.click(form.Skip_bw2);
  EXPECT_EQ(newLines(),
            (std::vector<std::string>{command(2, 40044), command(2, 40046), jump(2, 0)}));
  console.tick(100);
  EXPECT_EQ(form.Pause_button2.tag(), 1);
  EXPECT_TRUE(form.Pause_blinken.enabled());
}

TEST_F(Console, SetCueNudgeAndJump) {
  console.click(form.PlayButton1);
  console.tick(1500);
  console.rightPress(form.Cue_button1);
  const std::int32_t cue = console.studio().player(1).reportedPosition();
  EXPECT_EQ(form.CuePoint1.tag(), cue);
  EXPECT_EQ(form.CuePoint1.caption(), player::FormatTime(cue, true, ','));
  // A right press with a key held sets nothing.
  console.rightPress(form.Cue_button2, Shift::Ctrl);
  EXPECT_EQ(form.CuePoint2.tag(), 0);

  // Clicks far enough apart not to be double clicks.
  for (const ui::Panel* step : {&form.Cue1_vor, &form.Cue1_vor, &form.Cue1_rueck}) {
    console.click(*step);
    console.tick(600);
  }
  EXPECT_EQ(form.CuePoint1.tag(), cue + 10);
  console.click(form.Cue_button1);
  EXPECT_EQ(newLines().back(), jump(1, cue + 10));
}

// The buttons that act at a click act once at a double click: its second press is no click.
TEST_F(Console, ADoubleClickOnCueACueStepOrA5SecondStepActsOnce) {
  console.click(form.PlayButton1);
  console.tick(600);
  for (const ui::Panel* button : {&form.Cue_button1, &form.Vorlauf1, &form.Ruecklauf1}) {
    const std::size_t before = newLines().size();
    console.doubleClick(*button);
    console.tick(600);
    EXPECT_EQ(newLines().size(), before + 1) << button->name();
  }
  const std::int32_t cue = form.CuePoint1.tag();
  console.doubleClick(form.Cue1_vor);
  console.tick(600);
  console.click(form.Cue1_vor);
  EXPECT_EQ(form.CuePoint1.tag(), cue + 20);
}

// A slow player takes 300 ms over each answer: Set_Cue waits its turn behind the tick's questions
// and stores the position the player gives then, not the one the deck showed at the press.
TEST(ConsoleSlowPlayer, SetCueTakesThePositionOfItsOwnMoment) {
  ConsoleSetup setup;
  setup.studio.slowPlayers = {{1, 300}};
  TwoDeckConsole console(setup);
  app::TForm1& form = console.form();
  console.tick(200);
  console.click(form.PlayButton1);
  console.tick(3000);
  ASSERT_EQ(console.studio().player(1).state(), sim::PlayState::Playing);
  const std::int32_t shown = console.studio().player(1).reportedPosition();
  console.rightPress(form.Cue_button1);
  EXPECT_EQ(form.CuePoint1.tag(), 0);
  for (int step = 0; step < 300 && form.CuePoint1.tag() == 0; ++step) console.tick(10);
  EXPECT_EQ(form.CuePoint1.tag(), console.studio().player(1).reportedPosition());
  EXPECT_GE(form.CuePoint1.tag(), shown + 300);
}

TEST_F(Console, SeekOnlyWithExactlyTheLeftButton) {
  clickBar(form.Zeitleiste01, 0);
  clickBar(form.Zeitleiste01, 120);
  clickBar(form.Zeitleiste02, 60);
  // 120 / 121 × 312000 = 309421.5 and 60 / 121 × 298000 = 147768.6.
  const std::vector<std::string> seeks{jump(1, 0), jump(1, 309421), jump(2, 147769)};
  EXPECT_EQ(newLines(), seeks);

  // Each press far enough from the last not to make a double click.
  for (const ShiftState keys : {ShiftState(Shift::Shift), ShiftState(Shift::Ctrl),
                                ShiftState(Shift::Alt), ShiftState(Shift::Right)}) {
    console.tick(600);
    clickBar(form.Zeitleiste01, 60, MouseButton::Left, keys);
    console.tick(600);
    clickBar(form.Zeitleiste01, 60, MouseButton::Right, keys.without(Shift::Right));
  }
  EXPECT_EQ(newLines(), seeks);

  // A double click seeks on its first press only.
  console.tick(600);
  console.doubleClick(form.Zeitleiste02);
  const std::vector<std::string> lines = newLines();
  ASSERT_EQ(lines.size(), seeks.size() + 1);
  EXPECT_TRUE(lines.back().starts_with("{\"player\":2,\"jump\":"));
}

TEST_F(Console, HoverOnTheBarShowsTheTimeThereAndClearsTheFrame) {
  console.moveOver(form.PlayButton1);
  EXPECT_EQ(console.state().HoverControl, &form.PlayButton1);
  const ui::Rect bar = form.Zeitleiste01.boundsInForm();
  console.moveTo(bar.left + 60, bar.top + 5);
  EXPECT_EQ(console.state().HoverControl, nullptr);
  // 60 / 121 × 312000 = 154710.7 ms.
  EXPECT_EQ(form.Zeitleiste01.hint(), "2:34");
}

}  // namespace
}  // namespace console_test
