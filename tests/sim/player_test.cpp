// Tests of the simulated player: commands, requests, its clock and the rate it plays at.
#include "sim/player.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sim/card_calls.h"
#include "sim/studio.h"
#include "sim/trace.h"

namespace {

namespace msg = sim::player_message;
using sim::PlayState;

// The lengths differ, so a length query also tells which song is current.
const sim::Playlist ThreeSongs = {{"Alpha Song", 10}, {"Beta Song", 20}, {"Gamma Song", 30}};

class PlayerTest : public ::testing::Test {
 protected:
  // Declared before the player, which is constructed with it.
  sim::Trace trace;
  sim::Player player{1, ThreeSongs, trace};

  void command(std::uint32_t id, std::int32_t lParam = 0) {
    player.receive(msg::Command, id, lParam);
  }
  // Answers -1 while the player is stopped, whereas positionMs() gives 0 then.
  std::int32_t position() { return player.receive(msg::User, 0, msg::TimeQuery); }
  std::int32_t length() { return player.receive(msg::User, 1, msg::TimeQuery); }
  std::int32_t playState() { return player.receive(msg::User, 0, msg::PlayStateQuery); }
  // A jump carries the target in wParam and its message id in lParam, the reverse of what the
  // names might suggest.
  void jump(std::uint32_t ms) { player.receive(msg::User, ms, msg::Jump); }
  // Plays song `index` (0-based) from `ms`.
  void playAt(int index, std::uint32_t ms) {
    while (player.songIndex() != index) command(msg::Next);
    // Play comes after the steps and before the jump: it starts the song at 0 from whatever state
    // the player was in, and a jump does nothing on a stopped player.
    command(msg::Play, 1000);
    jump(ms);
  }
};

TEST_F(PlayerTest, StartsStoppedOnTheFirstSong) {
  EXPECT_EQ(player.state(), PlayState::Stopped);
  EXPECT_EQ(position(), -1);
  EXPECT_EQ(length(), 10);
  EXPECT_EQ(playState(), 0);
  EXPECT_EQ(player.title(), "1. Alpha Song - Winamp");
  player.advance(5000, 1);
  EXPECT_EQ(position(), -1);
}

TEST_F(PlayerTest, PlayRunsThePositionWithTimeAndRate) {
  command(msg::Play, 1000);
  EXPECT_EQ(playState(), 1);
  EXPECT_EQ(position(), 0);
  player.advance(1500, 1);
  EXPECT_EQ(position(), 1500);
  player.advance(1000, 1.25L);
  EXPECT_EQ(position(), 2750);
  player.advance(1000, 0.5L);
  EXPECT_EQ(position(), 3250);
}

TEST_F(PlayerTest, PositionIsReportedInWholeMilliseconds) {
  command(msg::Play, 1000);
  player.advance(1, 0.999L);
  EXPECT_EQ(position(), 0);
  player.advance(1, 0.999L);
  EXPECT_EQ(position(), 1);
}

TEST_F(PlayerTest, PlayRestartsTheSongFromPlayingAndPaused) {
  command(msg::Play, 1000);
  player.advance(4000, 1);
  command(msg::Play, 1000);
  EXPECT_EQ(position(), 0);
  player.advance(3000, 1);
  command(msg::PauseToggle);
  command(msg::Play, 1000);
  EXPECT_EQ(playState(), 1);
  EXPECT_EQ(position(), 0);
}

// Pause acts as a switch between playing (1) and paused (3). Time that passes while paused is not
// caught up: after 5000 ms of pause, 500 ms of playing move the position from 2000 to 2500.
TEST_F(PlayerTest, PauseTogglesAndHoldsThePosition) {
  command(msg::PauseToggle);
  EXPECT_EQ(player.state(), PlayState::Stopped) << "pause does nothing when stopped";
  command(msg::Play, 1000);
  player.advance(2000, 1);
  command(msg::PauseToggle);
  EXPECT_EQ(playState(), 3);
  player.advance(5000, 1);
  EXPECT_EQ(position(), 2000);
  command(msg::PauseToggle);
  EXPECT_EQ(playState(), 1);
  player.advance(500, 1);
  EXPECT_EQ(position(), 2500);
}

TEST_F(PlayerTest, StopEndsPlaying) {
  command(msg::Play, 1000);
  player.advance(2000, 1);
  command(msg::Stop);
  EXPECT_EQ(playState(), 0);
  EXPECT_EQ(position(), -1);
}

// One step through the playlist: the state before it, the command, and the song and state after
// it. The name becomes part of the test's name.
struct StepCase {
  const char* name;
  PlayState from;
  std::uint32_t command;
  int expectedSong;
  PlayState expectedState;
};

class SongStepTest : public PlayerTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(SongStepTest, MovesAroundThePlaylist) {
  const StepCase& c = GetParam();
  // Starts at the end of the list that the command will step over, the first song for Previous and
  // the last for Next, so each case wraps. The 4000 ms give the position something to lose, as the
  // step must put it back to 0.
  playAt(c.command == msg::Previous ? 0 : 2, 4000);
  // These two lines bring the player from playing into the state the case starts from; a case that
  // starts playing needs neither.
  if (c.from == PlayState::Paused) command(msg::PauseToggle);
  if (c.from == PlayState::Stopped) command(msg::Stop);
  command(c.command);
  EXPECT_EQ(player.songIndex(), c.expectedSong);
  EXPECT_EQ(player.state(), c.expectedState);
  EXPECT_EQ(player.positionMs(), 0);
}

// Steps wrap in both directions. From paused, Next starts playing; from stopped, a step changes
// the song and leaves the player stopped.
INSTANTIATE_TEST_SUITE_P(
    Table, SongStepTest,
    ::testing::Values(
        StepCase{"NextWrapsPlaying", PlayState::Playing, msg::Next, 0, PlayState::Playing},
        StepCase{"NextFromPausedPlays", PlayState::Paused, msg::Next, 0, PlayState::Playing},
        StepCase{"NextStoppedOnlyMoves", PlayState::Stopped, msg::Next, 0, PlayState::Stopped},
        StepCase{"PreviousWraps", PlayState::Playing, msg::Previous, 2, PlayState::Playing},
        StepCase{"PreviousStoppedOnlyMoves", PlayState::Stopped, msg::Previous, 2,
                 PlayState::Stopped}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(PlayerTest, TitleFollowsTheSong) {
  command(msg::Next);
  EXPECT_EQ(player.title(), "2. Beta Song - Winamp");
  command(msg::Previous);
  command(msg::Previous);
  EXPECT_EQ(player.title(), "3. Gamma Song - Winamp");
}

// A seek inside one song. The command field selects the kind: a step command ignores target, and 0
// makes the test jump to target.
struct SeekCase {
  const char* name;
  std::uint32_t startMs;
  std::uint32_t command;  // 0: a jump to `target`
  std::uint32_t target;
  std::int32_t expectedMs;
};

class SeekTest : public PlayerTest, public ::testing::WithParamInterface<SeekCase> {};

TEST_P(SeekTest, StaysWithinTheSong) {
  const SeekCase& c = GetParam();
  playAt(1, c.startMs);  // a 20 s song
  // Pausing first shows that seeks work on a paused song too, and that reaching the end then does
  // not move on to the next song.
  command(msg::PauseToggle);
  if (c.command == 0) {
    jump(c.target);
  } else {
    command(c.command);
  }
  EXPECT_EQ(position(), c.expectedMs);
  EXPECT_EQ(player.songIndex(), 1);
}

// A step is 5000 ms and the result is held within 0 and the song's 20000 ms: 17000 + 5000 stops at
// 20000, and 3000 - 5000 stops at 0. In "JumpHuge" the target has its top bit set, so it must be
// taken as unsigned: read as -1 it would end at the start, not at the end.
INSTANTIATE_TEST_SUITE_P(Table, SeekTest,
                         ::testing::Values(SeekCase{"Forward", 4000, msg::Forward, 0, 9000},
                                           SeekCase{"ForwardToTheEnd", 17000, msg::Forward, 0,
                                                    20000},
                                           SeekCase{"Back", 9000, msg::Back, 0, 4000},
                                           SeekCase{"BackToTheStart", 3000, msg::Back, 0, 0},
                                           SeekCase{"Jump", 0, 0, 12345, 12345},
                                           SeekCase{"JumpPastTheEnd", 0, 0, 25000, 20000},
                                           SeekCase{"JumpHuge", 0, 0, 0xFFFFFFFF, 20000}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(PlayerTest, StepsAndJumpsDoNothingWhenStopped) {
  command(msg::Forward);
  jump(5000);
  command(msg::Back);
  EXPECT_EQ(position(), -1);
  // The stopped player reports -1 whatever it holds, so this looks at the stored position to show
  // that no seek was kept for later.
  EXPECT_EQ(player.positionMs(), 0);
}

// 9000 + 1500 passes the 10000 ms of the first song by 500, and this rest is played in the second
// song instead of being lost.
TEST_F(PlayerTest, ASongsEndPlaysTheNextWithTheRest) {
  playAt(0, 9000);
  player.advance(1500, 1);
  EXPECT_EQ(player.songIndex(), 1);
  EXPECT_EQ(position(), 500);
  EXPECT_EQ(playState(), 1);
  EXPECT_EQ(length(), 20);
}

TEST_F(PlayerTest, TheLastSongsEndWrapsToTheFirst) {
  playAt(2, 29000);
  // 1000 ms finish song 3, 10000 ms play the whole of song 1, and 250 ms are left for song 2. One
  // advance may therefore cross more than one song end.
  player.advance(1000 + 10000 + 250, 1);  // through song 3's end and all of song 1
  EXPECT_EQ(player.songIndex(), 1);
  EXPECT_EQ(position(), 250);
}

TEST_F(PlayerTest, APausedSongAtItsEndStays) {
  playAt(0, 0);
  // Two steps of 5000 ms put the song exactly on its end while it still plays. The song changes
  // only when time advances, so pausing before that holds it there.
  command(msg::Forward);
  command(msg::Forward);
  command(msg::PauseToggle);
  player.advance(1000, 1);
  EXPECT_EQ(player.songIndex(), 0);
  EXPECT_EQ(position(), 10000);
}

// An unknown request, a known request with an unknown wParam and an unknown message each answer 0,
// and the song plays on untouched.
TEST_F(PlayerTest, OtherMessagesAnswerZero) {
  command(msg::Play, 1000);
  player.advance(3000, 1);
  EXPECT_EQ(player.receive(msg::User, 0, 999), 0);
  EXPECT_EQ(player.receive(msg::User, 7, msg::TimeQuery), 0);
  EXPECT_EQ(player.receive(12, 0, 0), 0);
  EXPECT_EQ(position(), 3000);
}

TEST_F(PlayerTest, CommandsAndJumpsAreTracedQueriesOnlyWhenAsked) {
  command(msg::Play, 1000);
  // Asked before query tracing is switched on, so this query must be missing from the lines below.
  position();
  jump(7000);
  command(msg::PauseToggle);
  trace.setQueriesTraced(true);
  // Time passes while the player is paused, so the traced position is still the 7000 of the jump.
  player.advance(300, 1);
  position();
  length();
  playState();
  EXPECT_THAT(trace.lines(),
              ::testing::ElementsAre(R"({"player":1,"command":40045,"lparam":1000})",
                                     R"({"player":1,"jump":7000})",
                                     R"({"player":1,"command":40046,"lparam":0})",
                                     R"({"player":1,"query":105,"wparam":0,"answer":7000})",
                                     R"({"player":1,"query":105,"wparam":1,"answer":10})",
                                     R"({"player":1,"query":104,"wparam":0,"answer":3})"));
}

TEST(PlayerPlaylist, AnEmptyPlaylistIsRefused) {
  sim::Trace trace;
  EXPECT_THROW(sim::Player(1, {}, trace), std::invalid_argument);
}

// A song without length would never end while its player plays: the clock would spin on it.
TEST(PlayerPlaylist, SongsOutsideTheLengthsAPlaylistFileTakesAreRefused) {
  sim::Trace trace;
  // One song of bad length refuses the whole list, even after a good one. The limits themselves
  // are allowed, as the last check shows with 1 and MaxSongSeconds.
  EXPECT_THROW(sim::Player(1, {{"Alpha Song", 10}, {"Silence", 0}}, trace), std::invalid_argument);
  EXPECT_THROW(sim::Player(1, {{"Backwards", -5}}, trace), std::invalid_argument);
  EXPECT_THROW(sim::Player(1, {{"Too Long", sim::MaxSongSeconds + 1}}, trace),
               std::invalid_argument);
  EXPECT_NO_THROW(sim::Player(1, {{"Shortest", 1}, {"Longest", sim::MaxSongSeconds}}, trace));
}

// Loading stops a playing player and forgets its song and position. Previous then wraps within the
// new list of two songs, from the first to the second.
TEST_F(PlayerTest, ALoadedPlaylistStartsStoppedOnItsFirstSong) {
  playAt(2, 7000);
  player.loadPlaylist({{"Delta Song", 40}, {"Epsilon Song", 50}});
  EXPECT_EQ(player.state(), PlayState::Stopped);
  EXPECT_EQ(position(), -1);
  EXPECT_EQ(length(), 40);
  EXPECT_EQ(player.title(), "1. Delta Song - Winamp");
  command(msg::Previous);
  EXPECT_EQ(player.title(), "2. Epsilon Song - Winamp");
}

// The new list is checked before anything is replaced, so a refused load changes neither the
// playlist nor the song that is playing.
TEST_F(PlayerTest, APlaylistItCannotPlayIsRefusedAndTheOldOneKept) {
  playAt(1, 3000);
  EXPECT_THROW(player.loadPlaylist({}), std::invalid_argument);
  EXPECT_THROW(player.loadPlaylist({{"Silence", 0}}), std::invalid_argument);
  EXPECT_EQ(player.playlist(), ThreeSongs);
  EXPECT_EQ(player.state(), PlayState::Playing);
  EXPECT_EQ(position(), 3000);
}

// Player k plays at the rate the card was last sent for channel k - 1.
class StudioRateTest : public ::testing::Test {
 protected:
  sim::Studio studio;
  // This is the handle from opening the driver, not the driver system. It is opened in an
  // initializer, so studio must be declared above it.
  platform::DriverHandle driver = studio.driver().openDriver("ewsaudio.drv");

  void playBoth() {
    for (int n = 1; n <= 2; ++n) studio.player(n).receive(msg::Command, msg::Play, 1000);
  }
};

// Player 1 covers 2000 * 1.25 = 2500 ms while player 2, whose channel was sent no rate, covers
// 2000. The new rates count only for time after they are sent: 1000 ms then add 1000 to player 1
// and 500 to player 2.
TEST_F(StudioRateTest, PlayersRunAtTheirChannelsRate) {
  playBoth();
  sim_test::sendChannelParam(studio.driver(), driver, 0, 4, 81920);  // 1.25
  studio.advance(2000);
  EXPECT_EQ(studio.player(1).reportedPosition(), 2500);
  EXPECT_EQ(studio.player(2).reportedPosition(), 2000);
  sim_test::sendChannelParam(studio.driver(), driver, 1, 4, 0x8000);  // 0.5
  sim_test::sendChannelParam(studio.driver(), driver, 0, 4, 0x10000);
  studio.advance(1000);
  EXPECT_EQ(studio.player(1).reportedPosition(), 3500);
  EXPECT_EQ(studio.player(2).reportedPosition(), 2500);
}

// Parameter 0 sets the channel's mix and parameter 4 its rate; sending the first must not touch
// the speed.
TEST_F(StudioRateTest, TheChannelWordLeavesTheRateAlone) {
  playBoth();
  sim_test::sendChannelParam(studio.driver(), driver, 0, 0, 0x664080);
  studio.advance(1000);
  EXPECT_EQ(studio.player(1).reportedPosition(), 1000);
}

// Uses a studio of its own without a card. The open gives 0, and the rate sent with that null
// handle goes nowhere, so the player covers 1000 ms in 1000 ms.
TEST_F(StudioRateTest, WithoutACardPlayersRunAtNormalSpeed) {
  sim::StudioOptions options;
  options.cardPresent = false;
  sim::Studio noCard(options);
  const platform::DriverHandle none = noCard.driver().openDriver("ewsaudio.drv");
  noCard.player(1).receive(msg::Command, msg::Play, 1000);
  sim_test::sendChannelParam(noCard.driver(), none, 0, 4, 81920);
  noCard.advance(1000);
  EXPECT_EQ(none, 0u);
  EXPECT_EQ(noCard.player(1).reportedPosition(), 1000);
}

}  // namespace
