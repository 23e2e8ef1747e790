// The status poll on a small form: times, bars, song recall, play states, search, hung players.
#include "player/status_poll.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "base/errors.h"
#include "deck/palette.h"
#include "player_fixture.h"

namespace player_test {
namespace {

using Poll = PlayerFixture;

// Runs ticks of the status poll on the console's form and checks what the two decks show
// afterwards. A tick reads each player's title, looks a changed song up in the song file and
// queues the queries whose answers set times, bars, lamps and paused flags. Song work hangs on a
// change since the tick before, so many tests poll once, alter a title, an edit or the song file,
// and poll again. A direct poll lets a failed lookup throw into the test, while running the clock
// sends it through the timer to the host's error report.
Message lengthQuery(platform::WindowHandle to) {
  return {to, 1024, 1, 105};
}
Message positionQuery(platform::WindowHandle to) {
  return {to, 1024, 0, 105};
}
Message playStateQuery(platform::WindowHandle to) {
  return {to, 1024, 0, 104};
}
// Filters by player, so the expected lists do not depend on how the two players' queues
// interleave.
std::vector<Message> messagesTo(const FakeDesktop& desktop, platform::WindowHandle to) {
  std::vector<Message> sent;
  for (const Message& m : desktop.messages)
    if (m.window == to) sent.push_back(m);
  return sent;
}

struct TimesCase {
  const char* name;
  // The length is in seconds but the position in milliseconds, as the player answers them; hence
  // the factor 0.001 in the bar's formula.
  std::int32_t lengthS;
  std::int32_t positionMs;
  int barWidth;  // after the tick, from 33
  const char* time;
  const char* remaining;
};

class PollTimes : public PlayerFixture, public ::testing::WithParamInterface<TimesCase> {};

TEST_P(PollTimes, ShowTimesAndBar) {
  const TimesCase& c = GetParam();
  addPlayer("1. Alpha - Winamp", c.lengthS, c.positionMs, 1);
  addPlayer("2. Beta - Winamp", c.lengthS, c.positionMs, 1);
  findTwoPlayers();
  // 33 is none of the computed widths in the table, so finding it after the tick means the bar was
  // left alone, as with a length of 0.
  deck1.barFill.setWidth(33);
  deck2.barFill.setWidth(33);

  poll();

  for (const deck::Deck* deck : {&deck1, &deck2}) {
    EXPECT_EQ(deck->barFill.width(), c.barWidth);
    EXPECT_EQ(deck->time.caption(), c.time);
    EXPECT_EQ(deck->remaining.caption(), c.remaining);
  }
}

INSTANTIATE_TEST_SUITE_P(
    States, PollTimes,
    ::testing::Values(
        // 3500 / 11 × 0.001 × 121 is exactly 38.5 in extended precision: to the even 38.
        TimesCase{"PlayingAtAnExactHalf", 11, 3500, 38, "0:03,50", "0:07"},
        TimesCase{"PlayingHalfWay", 200, 100000, 60, "1:40,00", "1:40"},
        TimesCase{"Playing", 180, 5300, 4, "0:05,30", "2:54"},
        TimesCase{"PausedAtTheEnd", 180, 180000, 121, "3:00,00", "0:00"},
        // Stopped: the bar uses the -1 as answered, the texts a position of 0.
        TimesCase{"Stopped", 180, -1, 0, "0:00,00", "3:00"},
        TimesCase{"NoLengthKeepsTheBar", 0, 1500, 33, "0:01,50", "0:-1"},
        TimesCase{"PastTheEnd", 10, 20000, 242, "0:20,00", "0:-10"}),
    [](const ::testing::TestParamInfo<TimesCase>& test) { return std::string(test.param.name); });

TEST_F(Poll, EachBarScalesByItsOwnTrack) {
  addPlayer("1. A - Winamp", 200, 50000);
  addPlayer("2. B - Winamp", 200, 50000);
  findTwoPlayers();
  // Both players are a quarter through their songs: 50 of 200 here, and 30.25, so 30, on deck 1's
  // track of 121.
  deck2.bar.setWidth(200);
  poll();
  EXPECT_EQ(deck1.barFill.width(), 30);
  EXPECT_EQ(deck2.barFill.width(), 50);
}

TEST_F(Poll, NoPlayersShowZeroAndKeepTheBars) {
  // A deck without a player reads 0 for length, position and play state. The times show that 0,
  // but a length of 0 leaves the bar alone and a state of 0 touches neither lamp nor paused flag,
  // so the values set here must survive.
  deck1.barFill.setWidth(17);
  deck1.playLamp.setFontColor(palette::Lit);
  deck1.pauseButton.setTag(1);
  poll();
  EXPECT_EQ(deck1.time.caption(), "0:00,00");
  EXPECT_EQ(deck1.remaining.caption(), "0:00");
  EXPECT_EQ(deck1.barFill.width(), 17);
  EXPECT_EQ(deck1.songName.caption(), "");
  EXPECT_EQ(deck1.lock.font().color, palette::Unlit);
  EXPECT_EQ(deck1.playLamp.font().color, palette::Lit);
  EXPECT_EQ(deck1.pauseButton.tag(), 1);
  EXPECT_TRUE(scan.visible());
}

TEST_F(Poll, ATickMakesEightRequestsAndTwoTitleReadsInOrder) {
  const platform::WindowHandle w1 = addPlayer("1. A - Winamp", 100, 0).handle;
  const platform::WindowHandle w2 = addPlayer("2. B - Winamp", 100, 0).handle;
  findTwoPlayers();
  // Drops whatever the search may have sent, so that the counts below belong to the tick alone.
  desktop.messages.clear();

  poll();

  // Each player gets its length, position and two play-state queries, in that order.
  for (const platform::WindowHandle w : {w1, w2}) {
    EXPECT_EQ(messagesTo(desktop, w), (std::vector<Message>{lengthQuery(w), positionQuery(w),
                                                            playStateQuery(w), playStateQuery(w)}));
  }
  // Together with the two lists above, the total rules out messages to any other window.
  EXPECT_EQ(desktop.messages.size(), 8u);
  EXPECT_EQ(desktop.titleReads, (std::vector<platform::WindowHandle>{w1, w2}));
}

TEST_F(Poll, PlayStatesLightTheLampAndSetThePausedFlags) {
  FakeWindow& p1 = addPlayer("1. A - Winamp", 100, 0, 1);
  FakeWindow& p2 = addPlayer("2. B - Winamp", 100, 0, 3);
  findTwoPlayers();
  // Starts as paused, so that the 0 expected after the tick has to come from the answer 1,
  // playing.
  deck1.pauseButton.setTag(1);

  poll();
  EXPECT_EQ(deck1.playLamp.font().color, palette::Lit);
  EXPECT_EQ(deck1.pauseButton.tag(), 0);
  EXPECT_EQ(deck2.playLamp.font().color, palette::UnlitPlay);
  EXPECT_EQ(deck2.pauseButton.tag(), 1);
  EXPECT_TRUE(pauseBlinken.enabled());

  // Stopped (or any other answer) changes nothing.
  p1.playState = 0;
  p2.playState = 7;
  poll();
  EXPECT_EQ(deck1.playLamp.font().color, palette::Lit);
  EXPECT_EQ(deck2.pauseButton.tag(), 1);
  EXPECT_TRUE(pauseBlinken.enabled());

  // Deck 2 was the last deck with its paused flag set, so playing again also switches the blinking
  // off.
  p2.playState = 1;
  poll();
  EXPECT_EQ(deck2.pauseButton.tag(), 0);
  EXPECT_EQ(deck2.playLamp.font().color, palette::Lit);
  EXPECT_FALSE(pauseBlinken.enabled());
}

TEST_F(Poll, EnablingTheBlinkingAgainDoesNotRestartIt) {
  addPlayer("1. A - Winamp", 100, 0, 3);
  addPlayer("2. B - Winamp", 100, 0, 0);
  findTwoPlayers();
  run(100);
  ASSERT_TRUE(pauseBlinken.enabled());
  const std::int64_t deadline = pauseBlinken.deadline();
  // Deck 1 answers paused on every tick of this run, and each one enables the timer again. The
  // blink interval has to be longer than the run, or an ordinary firing would move the deadline
  // too.
  run(200);
  EXPECT_EQ(pauseBlinken.deadline(), deadline);
}

TEST_F(Poll, ASongChangeRecallsBpmAndCueAndLightsLock) {
  // The key taken from "1. Alpha - Winamp" is " Alpha " with both spaces, and a song has to be
  // stored in exactly that form to be found.
  storeSong(" Alpha ", 128.5f, 12345);
  FakeWindow& p1 = addPlayer("1. Alpha - Winamp", 200, 0, 1);
  addPlayer("2. Beta - Winamp", 200, 0, 1);
  findTwoPlayers();

  poll();
  EXPECT_EQ(deck1.songName.caption(), " Alpha ");
  EXPECT_EQ(deck1.lock.font().color, palette::Lit);
  EXPECT_EQ(deck1.lock.tag(), 1);
  EXPECT_EQ(deck1.bpm.caption(), "128,500");
  // The caption is rounded to hundredths, 12.345 s to 12,35, while the tag keeps the full 12345
  // ms.
  EXPECT_EQ(deck1.cuePoint.caption(), "0:12,35");
  EXPECT_EQ(deck1.cuePoint.tag(), 12345);
  // Deck 2's song is not stored: LOCK off, BPM and cue as they were.
  EXPECT_EQ(deck2.songName.caption(), " Beta ");
  EXPECT_EQ(deck2.lock.tag(), 0);
  EXPECT_EQ(deck2.bpm.caption(), "100,000");
  EXPECT_EQ(deck2.cuePoint.tag(), 0);

  // A miss turns LOCK off and keeps deck 1's BPM and cue point.
  p1.title = "2. Gamma - Winamp";
  poll();
  EXPECT_EQ(deck1.songName.caption(), " Gamma ");
  EXPECT_EQ(deck1.lock.font().color, palette::Unlit);
  EXPECT_EQ(deck1.lock.tag(), 0);
  EXPECT_EQ(deck1.bpm.caption(), "128,500");
  EXPECT_EQ(deck1.cuePoint.caption(), "0:12,35");
  EXPECT_EQ(deck1.cuePoint.tag(), 12345);
}

TEST_F(Poll, EditsStayWhileTheKeyStaysAndTheFileIsNotRead) {
  storeSong(" Alpha ", 128.5f, 12345);
  addPlayer("1. Alpha - Winamp", 200, 0, 1);
  addPlayer("2. Beta - Winamp", 200, 0, 1);
  findTwoPlayers();
  poll();
  deck1.bpm.setCaption("131,000");
  deck1.cuePoint.setTag(500);
  deck1.lock.setTag(0);
  // With the file gone any lookup would throw, so a quiet tick shows that an unchanged key is not
  // looked up at all, and the three edits show that nothing is recalled either.
  removeSongFile();

  EXPECT_NO_THROW(poll());
  EXPECT_EQ(deck1.bpm.caption(), "131,000");
  EXPECT_EQ(deck1.cuePoint.tag(), 500);
  EXPECT_EQ(deck1.lock.tag(), 0);
}

TEST_F(Poll, TheComparisonIsExactAndAnEmptyKeyAlwaysMisses) {
  // Differs from deck 1's key " Alpha " in one capital letter, which is enough for a miss until
  // the title changes below.
  storeSong(" alpha ", 90.0f, 1000);
  storeSong("", 77.0f, 2000);
  FakeWindow& p1 = addPlayer("1. Alpha - Winamp", 200, 0, 1);
  addPlayer("no dot here", 200, 0, 1);
  findTwoPlayers();

  poll();
  EXPECT_EQ(deck1.lock.tag(), 0);
  EXPECT_EQ(deck1.bpm.caption(), "100,000");
  EXPECT_EQ(deck2.songName.caption(), "");
  EXPECT_EQ(deck2.lock.tag(), 0);
  EXPECT_EQ(deck2.bpm.caption(), "100,000");

  p1.title = "1. alpha - Winamp";
  poll();
  EXPECT_EQ(deck1.lock.tag(), 1);
  EXPECT_EQ(deck1.bpm.caption(), "90,000");
}

TEST_F(Poll, AnEmptyKeyIsNotLookedUp) {
  addPlayer("Winamp", 200, 0, 1);
  addPlayer("Winamp", 200, 0, 1);
  findTwoPlayers();
  // A title without a dot gives no key. The deck then turns LOCK off by itself, without the lookup
  // that would throw here.
  deck1.lock.setTag(1);
  removeSongFile();
  EXPECT_NO_THROW(poll());
  EXPECT_EQ(deck1.songName.caption(), "");
  EXPECT_EQ(deck1.lock.tag(), 0);
}

struct BpmCase {
  float bpm;
  const char* caption;
};

class PollBpm : public PlayerFixture, public ::testing::WithParamInterface<BpmCase> {};

// Seven significant digits first, then three decimals: 99.9995f is 99.99949646 in binary.
TEST_P(PollBpm, RecalledBpmText) {
  storeSong(" Alpha ", GetParam().bpm, 0);
  addPlayer("1. Alpha - Winamp", 200, 0, 1);
  // No search was made beforehand: the tick itself finds the single player and puts it on deck 1.
  poll();
  EXPECT_EQ(deck1.bpm.caption(), GetParam().caption);
}

// Rounded to seven digits, 99.99949646 becomes 99.99950, and three decimals then make 100,000;
// going straight to three decimals would give 99,999. Values that are not finite show as bare
// words with no decimals.
INSTANTIATE_TEST_SUITE_P(Values, PollBpm,
                         ::testing::Values(BpmCase{128.5f, "128,500"}, BpmCase{99.9995f, "100,000"},
                                           BpmCase{123.456789f, "123,457"}, BpmCase{0.0f, "0,000"},
                                           BpmCase{std::numeric_limits<float>::quiet_NaN(), "NAN"},
                                           BpmCase{std::numeric_limits<float>::infinity(), "INF"}));

TEST_F(Poll, TheSameSongOnBothDecksRecallsForEachOnItsOwnChange) {
  storeSong(" Alpha ", 128.5f, 12345);
  addPlayer("1. Alpha - Winamp", 200, 0, 1);
  FakeWindow& p2 = addPlayer("2. Beta - Winamp", 200, 0, 1);
  findTwoPlayers();
  poll();
  deck1.bpm.setCaption("130,000");

  // The track number is no part of the key, so 7 and 1 name the same song. Deck 2's key has
  // changed and is recalled; deck 1's has not, so its edit stays.
  p2.title = "7. Alpha - Winamp";
  poll();
  EXPECT_EQ(deck2.bpm.caption(), "128,500");
  EXPECT_EQ(deck2.cuePoint.tag(), 12345);
  EXPECT_EQ(deck2.lock.tag(), 1);
  EXPECT_EQ(deck1.bpm.caption(), "130,000");
}

TEST_F(Poll, ASwapRecallsOnEachDeckWhoseKeyChanged) {
  storeSong(" Alpha ", 128.5f, 12345);
  addPlayer("1. Alpha - Winamp", 200, 0, 1);
  addPlayer("2. Beta - Winamp", 200, 0, 1);
  findTwoPlayers();
  poll();
  deck2.bpm.setCaption("95,000");
  deck2.cuePoint.setTag(4000);

  // Only the window handles change places; BPM and cue point stay with their deck. On the next
  // tick deck 1 sees " Beta ", which is not stored, and keeps 128,500, while deck 2 sees " Alpha "
  // and its 95,000 and 4000 are overwritten by the recall.
  player::SwapPlayers(window1, window2);
  poll();
  EXPECT_EQ(deck1.songName.caption(), " Beta ");
  EXPECT_EQ(deck1.lock.tag(), 0);
  EXPECT_EQ(deck1.bpm.caption(), "128,500");
  EXPECT_EQ(deck1.cuePoint.tag(), 12345);
  EXPECT_EQ(deck2.songName.caption(), " Alpha ");
  EXPECT_EQ(deck2.lock.tag(), 1);
  EXPECT_EQ(deck2.bpm.caption(), "128,500");
  EXPECT_EQ(deck2.cuePoint.tag(), 12345);
}

TEST_F(Poll, AFailedLookupEndsTheTickAndIsNotRepeated) {
  FakeWindow& p1 = addPlayer("1. Alpha - Winamp", 200, 0, 1);
  addPlayer("2. Beta - Winamp", 200, 0, 3);
  findTwoPlayers();
  removeSongFile();

  // The exception leaves the fixture's poll before it lets the desktop answer, so the answers are
  // still outstanding and are fetched by hand below.
  EXPECT_THROW(poll(), base::IoError);
  // The name is shown before the lookup is tried. The next tick therefore finds it unchanged,
  // which is why one song fails once and not on each tick.
  EXPECT_EQ(deck1.songName.caption(), " Alpha ");
  // Deck 2's song and the blinking were not reached.
  EXPECT_EQ(deck2.songName.caption(), "SongName2");
  EXPECT_FALSE(pauseBlinken.enabled());
  // The players' answers to the questions sent before the lookup are shown when they come.
  desktop.answer();
  EXPECT_EQ(deck1.remaining.caption(), "3:20");
  EXPECT_EQ(deck1.playLamp.font().color, palette::Lit);

  // The next tick finds deck 1's key unchanged and fails on deck 2's.
  EXPECT_THROW(poll(), base::IoError);
  EXPECT_EQ(deck2.songName.caption(), " Beta ");
  // Both names have now been taken over, so this tick runs to its end and deck 2's paused state
  // can start the blinking.
  EXPECT_NO_THROW(poll());
  EXPECT_EQ(deck1.playLamp.font().color, palette::Lit);
  EXPECT_TRUE(pauseBlinken.enabled());

  // A new song fails again, once.
  p1.title = "3. Gamma - Winamp";
  EXPECT_THROW(poll(), base::IoError);
  EXPECT_NO_THROW(poll());
}

TEST_F(Poll, AFailedLookupGoesToTheErrorReport) {
  addPlayer("1. Alpha - Winamp", 200, 0, 1);
  removeSongFile();
  // Thrown from the timer, the error ends up in the host's report instead of the test. The second
  // run adds no report because the failed song already counts as seen, and the timer has to stay
  // enabled for the polling to go on.
  run(100);
  EXPECT_EQ(host.errorReports().size(), 1u);
  run(100);
  EXPECT_EQ(host.errorReports().size(), 1u);
  EXPECT_TRUE(playAnzeige.enabled());
}

TEST_F(Poll, OnePlayerThenASecondAppearingLater) {
  const platform::WindowHandle first = addPlayer("1. Alpha - Winamp", 200, 0, 1).handle;
  poll();
  EXPECT_EQ(window1, first);
  EXPECT_EQ(window2, 0u);
  EXPECT_TRUE(scan.visible());
  EXPECT_EQ(deck2.time.caption(), "0:00,00");

  const platform::WindowHandle second = addPlayer("4. Delta - Winamp", 300, 2000, 1).handle;
  // While a deck lacks its player the tick searches again, and a player found this way is already
  // shown in the same tick.
  poll();
  EXPECT_EQ(window1, first);
  EXPECT_EQ(window2, second);
  EXPECT_FALSE(scan.visible());
  EXPECT_FALSE(scan.enabled());
  EXPECT_EQ(deck2.songName.caption(), " Delta ");
  EXPECT_EQ(deck2.time.caption(), "0:02,00");

  // Found once, never searched again: a player on top changes nothing.
  desktop.addWindowOnTop("Winamp v1.x", "9. Top - Winamp");
  // Emptied so that a search made by the next tick would be the only entry.
  desktop.searchedClasses.clear();
  poll();
  EXPECT_TRUE(desktop.searchedClasses.empty());
  EXPECT_EQ(window1, first);
}

TEST_F(Poll, ASwapWithOnePlayerLeavesItOnBothDecksUntilASecondComes) {
  const platform::WindowHandle only = addPlayer("1. Alpha - Winamp", 200, 0, 1).handle;
  poll();
  player::SwapPlayers(window1, window2);
  EXPECT_EQ(window1, 0u);
  EXPECT_EQ(window2, only);
  // Deck 1 has no window after the swap, so the tick searches again. The search gives the only
  // player to deck 1 and leaves the second handle as it was, which is the same window.
  poll();
  EXPECT_EQ(window1, only);
  EXPECT_EQ(window2, only);
  EXPECT_EQ(deck2.songName.caption(), " Alpha ");

  const platform::WindowHandle above = desktop.addWindowOnTop("Winamp v1.x", "2. B").handle;
  poll();
  EXPECT_EQ(window1, above);
  EXPECT_EQ(window2, only);
}

// A player still answering the last tick's questions is asked nothing new; its deck keeps what
// it showed, its title reads as it stands, and the other deck goes on.
TEST_F(Poll, AStalledPlayerIsAskedNothingNewAndItsDeckKeepsWhatItShowed) {
  FakeWindow& p1 = addPlayer("1. Alpha - Winamp", 200, 50000, 1);
  addPlayer("2. Beta - Winamp", 200, 100000, 1);
  findTwoPlayers();
  poll();
  p1.hung = true;
  p1.title = "5. Other - Winamp";
  p1.positionMs = 60000;
  desktop.messages.clear();

  poll();
  poll();
  // Two ticks but one message: the first tick's length query is out and unanswered, its other
  // three queries wait behind it, and the second tick adds nothing while the player is busy.
  EXPECT_EQ(messagesTo(desktop, window1), std::vector<Message>{lengthQuery(window1)});
  EXPECT_EQ(deck1.time.caption(), "0:50,00");
  EXPECT_EQ(deck1.songName.caption(), " Other ");
  EXPECT_EQ(deck2.time.caption(), "1:40,00");

  p1.hung = false;
  desktop.answer();
  EXPECT_EQ(deck1.time.caption(), "1:00,00");
  poll();
  // Four requests from the tick that stalled, sent late, and four from the tick after it.
  EXPECT_EQ(messagesTo(desktop, window1).size(), 4u + 4u);
}

// A stalled player keeps its song: LOCK stays lit and nothing is recalled over the user's edits,
// neither while it hangs nor when it answers again.
TEST_F(Poll, AStalledPlayerKeepsItsLockAndTheEdits) {
  storeSong(" Alpha ", 128.5f, 12345);
  FakeWindow& p1 = addPlayer("1. Alpha - Winamp", 200, 50000, 1);
  addPlayer("2. Beta - Winamp", 200, 100000, 1);
  findTwoPlayers();
  poll();
  ASSERT_EQ(deck1.lock.tag(), 1);
  deck1.bpm.setCaption("131,000");
  deck1.cuePoint.setTag(500);
  // Any lookup would now fail the tick.
  removeSongFile();

  p1.hung = true;
  // The title is read without waiting for the player's answers, so the key is still compared on
  // each of these ticks and must come out unchanged.
  for (int tick = 0; tick < 3; ++tick) {
    EXPECT_NO_THROW(poll());
    EXPECT_EQ(deck1.songName.caption(), " Alpha ");
    EXPECT_EQ(deck1.lock.tag(), 1);
    EXPECT_EQ(deck1.lock.font().color, palette::Lit);
  }

  p1.hung = false;
  EXPECT_NO_THROW(poll());
  EXPECT_EQ(deck1.lock.tag(), 1);
  EXPECT_EQ(deck1.lock.font().color, palette::Lit);
  EXPECT_EQ(deck1.bpm.caption(), "131,000");
  EXPECT_EQ(deck1.cuePoint.tag(), 500);
}

// The queries are the player's: one player on both decks gets one set a tick, its answers shown
// on both.
TEST_F(Poll, OnePlayerOnBothDecksIsAskedOnce) {
  addPlayer("1. Alpha - Winamp", 200, 50000, 1);
  addPlayer("2. Beta - Winamp", 200, 100000, 1);
  findTwoPlayers();
  // Deck 2 now shows the first player, so its time must read 0:50,00 and not the 1:40,00 of the
  // second, which no deck asks any more.
  window2 = window1;
  desktop.messages.clear();
  poll();
  EXPECT_EQ(messagesTo(desktop, window1),
            (std::vector<Message>{lengthQuery(window1), positionQuery(window1),
                                  playStateQuery(window1), playStateQuery(window1)}));
  EXPECT_EQ(desktop.messages.size(), 4u);
  EXPECT_EQ(deck2.time.caption(), "0:50,00");
  EXPECT_EQ(deck1.time.caption(), "0:50,00");
}

}  // namespace
}  // namespace player_test
