// The studio window: the players' and the card's state as texts, refreshed live by its timer,
// and its place beside the console.
#include "studio/studio_window.h"

#include <gtest/gtest.h>

#include <array>

#include "driver/driver_link.h"
#include "sim/studio.h"
#include "support/toolkit/headless_fonts.h"
#include "support/toolkit/manual_clock.h"
#include "support/toolkit/recording_host.h"
#include "ui/application.h"
#include "ui/controls.h"

namespace studio {
namespace {

constexpr std::uint32_t Command = 273;
constexpr std::uint32_t Play = 40045;
constexpr std::uint32_t PauseToggle = 40046;

// Drives a simulated studio through the same ways in as a real client, window messages for the
// players and driver calls for the card, and reads the text functions directly, with no window or
// timer between.
class StudioTexts : public testing::Test {
 protected:
  // The message is only sent here; advancing by 0 ms lets the player act on it while the simulated
  // time stands still, so later positions count from this moment.
  void command(int player, std::uint32_t id) {
    studio_.windows().sendMessage(studio_.playerWindow(player), {Command, id, 0, {}}, {});
    studio_.advance(0);
  }
  // Parameter 0 of a channel carries its packed word, with level or volume and monitoring;
  // parameter 4, used below, carries its rate.
  void sendChannelWord(std::uint16_t channel, std::uint32_t word) {
    driver::SendChannelParam(studio_.driver(), driver_, 1, channel, 0, word);
  }
  // The ratio is 16.16 fixed point: 0x10000 is the normal speed.
  void sendRate(std::uint16_t channel, std::uint32_t ratio) {
    driver::SendChannelParam(studio_.driver(), driver_, 1, channel, 4, ratio);
  }

  sim::Studio studio_;
  // Opened from studio_, so it must stay declared after it: members are initialised in the order
  // of their declaration.
  platform::DriverHandle driver_ = studio_.driver().openDriver("ewsaudio.drv");
};

TEST_F(StudioTexts, PlayerStateAndTimeFollowThePlayer) {
  const sim::Player& player = studio_.player(1);
  // The expected length is built from the player's own song, so the test holds for whatever song
  // the simulation gives it. Seconds below ten get a leading zero: 125 s is 2:05.
  const std::string length = std::to_string(player.song().lengthSeconds / 60) + ":" +
                             (player.song().lengthSeconds % 60 < 10 ? "0" : "") +
                             std::to_string(player.song().lengthSeconds % 60);
  EXPECT_EQ(playerStateText(player), "stopped");
  EXPECT_EQ(playerTimeText(player), "-:--.- / " + length);

  command(1, Play);
  // 65,432 ms are 1 min 5.432 s, shown to the tenth as 1:05.4.
  studio_.advance(65'432);
  EXPECT_EQ(playerStateText(player), "playing");
  EXPECT_EQ(playerTimeText(player), "1:05.4 / " + length);

  command(1, PauseToggle);
  // Five seconds pass while paused, and the time shown below must not have moved.
  studio_.advance(5'000);
  EXPECT_EQ(playerStateText(player), "paused");
  EXPECT_EQ(playerTimeText(player), "1:05.4 / " + length);

  // Hanging hides the paused state without replacing it: once the 1,000 ms have passed, the player
  // is paused again.
  studio_.player(1).hang(1'000);
  EXPECT_EQ(playerStateText(player), "not answering");
  studio_.advance(1'000);
  EXPECT_EQ(playerStateText(player), "paused");
  studio_.player(1).close();
  EXPECT_EQ(playerStateText(player), "closed");
}

TEST_F(StudioTexts, TheChannelWordIsTakenApart) {
  // Before a first word arrives the card has no mix for the channel, and each text is a dash
  // instead of a zero.
  EXPECT_EQ(channelLevelText(studio_.card(), 0), "-");
  EXPECT_EQ(channelVolumeText(studio_.card(), 0), "-");
  EXPECT_EQ(channelMonitorText(studio_.card(), 0), "-");

  // 131072 is 2 to the 17th, so 51 sits in the bits from 17 up. With monitoring off that number is
  // the level itself, and the word tells no separate volume: its text stays a dash.
  sendChannelWord(0, 51 * 131072 + 0x4080);       // level 51, monitoring off
  // With monitoring on, the upper number is the volume and the low bits hold the share of it that
  // becomes the level, here 32 of 64.
  sendChannelWord(1, 51 * 131072 + 0x4000 + 32);  // volume 51, half of it as the level
  EXPECT_EQ(channelLevelText(studio_.card(), 0), "51");
  EXPECT_EQ(channelVolumeText(studio_.card(), 0), "-");
  EXPECT_EQ(channelMonitorText(studio_.card(), 0), "off");
  EXPECT_EQ(channelVolumeText(studio_.card(), 1), "51");
  EXPECT_EQ(channelMonitorText(studio_.card(), 1), "on");
  // Half of 51 is 25.5, so the expected text comes from the card's own mix and the rounding is
  // left to it.
  EXPECT_EQ(channelLevelText(studio_.card(), 1),
            std::to_string(studio_.card().channelMix(1)->level));
}

TEST_F(StudioTexts, RatesAndVolumes) {
  EXPECT_EQ(channelRateText(studio_.card(), 0), "100.00 %");
  // 0x1000 of 0x10000 is 4096 / 65536, or 6.25 %.
  sendRate(0, 0x10000 + 0x1000);  // 1/16 faster
  // 5 % of 65536 is 3276.8, so the nearest step is 3277. The ratio is then 62259 / 65536, or
  // 94.9997 %, which shows as 95.00 only when rounded, not cut off.
  sendRate(1, 0x10000 - 3277);    // 5 % slower, to the 16.16 step
  EXPECT_EQ(channelRateText(studio_.card(), 0), "106.25 %");
  EXPECT_EQ(channelRateText(studio_.card(), 1), "95.00 %");

  EXPECT_EQ(mixerVolumeText(std::nullopt), "not set");
  EXPECT_EQ(mixerVolumeText(-92), "-92");
  EXPECT_EQ(mixerVolumeText(14), "14");
  EXPECT_EQ(driverText(studio_.card(), true), "open");
  // The driver is still open here: a missing card takes precedence over the driver's state.
  EXPECT_EQ(driverText(studio_.card(), false), "no card");
  studio_.driver().closeDriver(driver_);
  EXPECT_EQ(driverText(studio_.card(), true), "closed");
}

// Two clocks run apart: studio.advance() moves the simulated players, while clock.advance() with
// runDueTimers() moves the window's refresh. A caption changes only after both have had their
// turn.
TEST(StudioWindow, RefreshesEveryHundredMillisecondsAndWaitsForLatePlayers) {
  sim::StudioOptions options;
  options.players = 1;
  // Only player 1 is there at the start; the second joins at 2,000 ms. The window is still made
  // with two rows.
  options.playersAtMs = {2'000};
  sim::Studio studio(options);
  toolkit_test::RecordingHost host;
  toolkit_test::ManualClock clock;
  ui::Application app(host, clock, toolkit_test::headlessFonts());
  SimulatedStudioView view(studio);
  StudioWindow window(app, view, 2, true);
  const int height = window.height();

  EXPECT_EQ(window.playerState(1).caption(), "stopped");
  EXPECT_EQ(window.playerTitle(1).caption(), studio.player(1).title());
  EXPECT_EQ(window.playerState(2).caption(), "not started");

  studio.windows().sendMessage(studio.playerWindow(1), {Command, Play, 0, {}}, {});
  studio.advance(99);
  clock.advance(99);
  // The player is already playing by now, so the old caption shows that the window reads its state
  // on the timer and not at once.
  app.runDueTimers();
  EXPECT_EQ(window.playerState(1).caption(), "stopped") << "no refresh before 100 ms";
  clock.advance(1);
  app.runDueTimers();
  EXPECT_EQ(window.playerState(1).caption(), "playing");

  // The studio's time is now 2,099 ms, past the second player's start.
  studio.advance(2'000);
  clock.advance(100);
  app.runDueTimers();
  EXPECT_EQ(window.playerState(2).caption(), "stopped");
  EXPECT_EQ(window.playerTitle(2).caption(), studio.player(2).title());
  EXPECT_EQ(window.height(), height) << "the rows were there from the start";
}

// A studio whose mix is not the card's own: its routing in lines that change.
class RoutedStudioView final : public StudioView {
 public:
  explicit RoutedStudioView(const sim::Studio& studio) : studio_(studio) {}
  std::string caption() const override { return "Routed studio"; }
  PlayerLine player(int n) const override {
    // Players beyond shownPlayers give an empty line, which the window takes as a row without a
    // player.
    if (n > shownPlayers) return {};
    return {"Deck " + std::to_string(n), "1. A - Winamp", "paused", ""};
  }
  const sim::Card& card() const override { return studio_.card(); }
  std::vector<std::string> startHint() const override { return hint; }
  // Stays 2 however many lines there are, so the window keeps its room when a line goes away.
  int routingRows() const override { return 2; }
  std::vector<std::string> routingLines() const override { return lines; }
  std::string droppedLine() const override { return {}; }
  bool showsDeckNotes() const override { return true; }
  std::array<std::string, 2> deckNotes() const override { return notes; }

  // The tests change these members between refreshes; the view hands out copies, so a change shows
  // only when the window asks again.
  std::vector<std::string> lines;
  std::array<std::string, 2> notes;
  int shownPlayers = 0;
  std::vector<std::string> hint;

 private:
  // Only a reference: the studio must outlive the view.
  const sim::Studio& studio_;
};

TEST(StudioWindow, ShowsTheStudiosRoutingBelowTheCardAsItChanges) {
  sim::Studio studio;
  toolkit_test::RecordingHost host;
  toolkit_test::ManualClock clock;
  ui::Application app(host, clock, toolkit_test::headlessFonts());
  SimulatedStudioView plain(studio);
  // The same studio and row count without routing, as the measure for the height.
  const StudioWindow plainWindow(app, plain, 2, true);
  RoutedStudioView routed(studio);
  routed.lines = {"Sound server: mixing", "Deck 1: player 2"};
  StudioWindow window(app, routed, 2, true);

  EXPECT_GT(window.height(), plainWindow.height()) << "room for a heading and two lines";
  EXPECT_EQ(window.routingLine(1).caption(), "Sound server: mixing");
  EXPECT_EQ(window.routingLine(2).caption(), "Deck 1: player 2");
  // One line now stands where two were, so the second row must be cleared and not keep its old
  // text.
  routed.lines = {"Sound server: gone, reconnecting when it returns"};
  clock.advance(100);
  app.runDueTimers();
  EXPECT_EQ(window.routingLine(1).caption(), "Sound server: gone, reconnecting when it returns");
  EXPECT_EQ(window.routingLine(2).caption(), "") << "a row without a line is empty";
}

TEST(StudioWindow, SaysWhatADecksPlayerCannotDoAsTheDecksChange) {
  sim::Studio studio;
  toolkit_test::RecordingHost host;
  toolkit_test::ManualClock clock;
  ui::Application app(host, clock, toolkit_test::headlessFonts());
  RoutedStudioView routed(studio);
  StudioWindow window(app, routed, 2, true);
  const std::string fixed =
      "Audacious cannot change its speed: the pitch fader does nothing for this deck";

  EXPECT_EQ(window.deckNote(1).caption(), "");
  EXPECT_EQ(window.deckNote(2).caption(), "");
  routed.notes = {"", fixed};
  clock.advance(100);
  app.runDueTimers();
  EXPECT_EQ(window.deckNote(1).caption(), "");
  EXPECT_EQ(window.deckNote(2).caption(), fixed);
  EXPECT_EQ(window.routingLine(1).caption(), "") << "the routing keeps its own rows";
  // Swapping checks in one refresh that a note is removed from one deck as well as set for the
  // other.
  routed.notes = {fixed, ""};  // swapped
  clock.advance(100);
  app.runDueTimers();
  EXPECT_EQ(window.deckNote(1).caption(), fixed);
  EXPECT_EQ(window.deckNote(2).caption(), "");
}

// While the studio has fewer than two players, what to start fills the rows below the players
// shown, as many of its lines as fit; once there are two it is gone.
TEST(StudioWindow, SaysWhatToStartInTheRowsBelowThePlayersShown) {
  sim::Studio studio;
  toolkit_test::RecordingHost host;
  toolkit_test::ManualClock clock;
  ui::Application app(host, clock, toolkit_test::headlessFonts());
  RoutedStudioView routed(studio);
  routed.hint = {"start two", "mpv a &", "mpv b &", "deck 1 is the last"};
  StudioWindow window(app, routed, 4, true);
  for (int row = 1; row <= 4; ++row) {
    EXPECT_TRUE(window.hintLine(row).visible()) << row;
    EXPECT_EQ(window.hintLine(row).caption(), routed.hint[static_cast<std::size_t>(row - 1)]);
  }

  // The player takes row 1 and the hint moves down whole: its first line is in row 2, its third in
  // row 4, and the fourth no longer fits.
  routed.shownPlayers = 1;
  clock.advance(100);
  app.runDueTimers();
  EXPECT_FALSE(window.hintLine(1).visible()) << "the player's row is its own";
  EXPECT_EQ(window.playerTitle(1).caption(), "1. A - Winamp");
  EXPECT_EQ(window.hintLine(2).caption(), "start two");
  EXPECT_EQ(window.hintLine(4).caption(), "mpv b &") << "as many lines as rows are left";

  // The view now gives no hint, so rows 3 and 4 are hidden too although no player fills them.
  routed.shownPlayers = 2;
  routed.hint.clear();
  clock.advance(100);
  app.runDueTimers();
  for (int row = 1; row <= 4; ++row) EXPECT_FALSE(window.hintLine(row).visible()) << row;
}

// A click on a player's row stalls it for a while; a command the console dropped is shown with
// its player.
TEST(StudioWindow, AClickStallsAPlayerAndADroppedCommandIsShown) {
  sim::StudioOptions options;
  options.slowPlayers = {{2, 300}};
  sim::Studio studio(options);
  toolkit_test::RecordingHost host;
  toolkit_test::ManualClock clock;
  ui::Application app(host, clock, toolkit_test::headlessFonts());
  SimulatedStudioView view(studio);
  StudioWindow window(app, view, 2, true);
  // Shown because this test clicks in the window; the others only read captions.
  window.show();
  EXPECT_EQ(window.droppedLine().caption(), "No command dropped");
  EXPECT_EQ(window.playerState(2).caption(), "stopped, slow");

  // The mouse calls take points in the form's coordinates; two pixels inside the corner is surely
  // on the row's text.
  const ui::Rect state = window.playerState(1).boundsInForm();
  const ui::Point at{state.left + 2, state.top + 2};
  app.mouseDown(window, ui::MouseButton::Left, ui::Shift::Left, at);
  app.mouseUp(window, ui::MouseButton::Left, {}, at);
  EXPECT_TRUE(studio.player(1).hung());
  // Reported straight to the desktop, so no console has to run into the delay. The window puts the
  // player's number before the text.
  studio.desktop().commandDropped(studio.playerWindow(1),
                                  "Play was dropped: it waited more than 2 s for its player");
  clock.advance(100);
  app.runDueTimers();
  EXPECT_EQ(window.playerState(1).caption(), "not answering");
  EXPECT_EQ(window.droppedLine().caption(),
            "Dropped: player 1: Play was dropped: it waited more than 2 s for its player");
  // The stall runs on the studio's time, which the clock's 100 ms above did not move, so the full
  // StallMs is still to pass.
  studio.advance(static_cast<long long>(SimulatedStudioView::StallMs));
  EXPECT_FALSE(studio.player(1).hung());
}

// The sides are tried in the order of the name. Right of the first console, 660 + 606 = 1266 fits
// in 1280. The centred one has no room at either side (313 + 660 + 606 = 1579, and 313 is less
// than 606), so the place is below, at 353 + 340 = 693. When no side fits, below is used even off
// the screen.
TEST(PlaceBeside, RightLeftBelowAboveWhicheverFitsFirst) {
  const ui::Rect screen{0, 0, 1280, 1024};
  const ui::Point size{606, 212};
  const struct {
    const char* what;
    ui::Rect console;
    ui::Point expected;
  } cases[] = {
      {"right of a console at the left", {0, 100, 660, 340}, {660, 100}},
      {"left of a console at the right", {670, 100, 610, 340}, {64, 100}},
      {"below a centred console", {313, 353, 660, 340}, {313, 693}},
      {"above a console at the bottom", {313, 684, 660, 340}, {313, 472}},
      {"below a console as wide as the screen", {0, 0, 1280, 300}, {0, 300}},
      {"below, off the screen, when nothing fits", {0, 0, 1280, 900}, {0, 900}},
  };
  for (const auto& c : cases) {
    const ui::Point at = placeBeside(c.console, size, screen);
    EXPECT_EQ(at, c.expected) << c.what;
    // Holds for the case off the screen too: the console is never covered in any of these.
    const ui::Rect placed{at.x, at.y, size.x, size.y};
    EXPECT_TRUE(placed.intersect(c.console).empty()) << c.what;
  }
}

// Windows already placed are avoided where possible, the console in every case. The first size is
// too wide for the right (660 + 726 = 1386) and fits below, clear of the studio window. The second
// is too tall for below (340 + 900 = 1240 of 1024), so it goes right of the console and over the
// studio window.
TEST(PlaceBeside, BesideTheConsoleOverNoWindowTakenWhereTheScreenHasRoom) {
  const ui::Rect screen{0, 0, 1280, 1024};
  const ui::Rect console{0, 0, 660, 340};
  const ui::Rect studioWindow{660, 0, 606, 212};
  const struct {
    const char* what;
    ui::Point size;
    ui::Point expected;
  } cases[] = {
      {"below, the studio window right of the console", {726, 506}, {0, 340}},
      {"over the studio window where only that fits", {600, 900}, {660, 0}},
  };
  for (const auto& c : cases) {
    const ui::Point at = placeBeside(console, c.size, screen, {studioWindow});
    EXPECT_EQ(at, c.expected) << c.what;
    EXPECT_TRUE(ui::Rect({at.x, at.y, c.size.x, c.size.y}).intersect(console).empty()) << c.what;
  }
}

}  // namespace
}  // namespace studio
