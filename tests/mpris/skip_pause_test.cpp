// Tests of the pause a skip leaves a player in: a player that starts the new song after the
// skip's pause (as Strawberry, Clementine and Rhythmbox do) is paused again, one that keeps its
// pause (mpv, VLC) is left alone, and a command of the DJ's after the skip ends the watch.
#include "mpris/skip_pause.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mpris/bus.h"

namespace {

using Clock = mpris::SkipPauses::Clock;
using std::chrono::milliseconds;

class SkipPausesTest : public ::testing::Test {
 protected:
  SkipPausesTest() {
    for (int n = 1; n <= 2; ++n) {
      auto player = std::make_unique<mpris::BusPlayer>();
      player->number = n;
      player->facts.playbackStatus = "Paused";
      players.push_back(std::move(player));
    }
  }

  // The player reports `status` `ms` after the skip, and the studio looks.
  void at(int ms, mpris::BusPlayer& player, const std::string& status) {
    player.facts.playbackStatus = status;
    skips.look(players, start + milliseconds(ms));
  }

  std::vector<std::unique_ptr<mpris::BusPlayer>> players;
  std::vector<int> paused;  // the numbers of the players sent Pause, in order
  mpris::SkipPauses skips{[this](mpris::BusPlayer& player) { paused.push_back(player.number); }};
  const Clock::time_point start = Clock::now();
};

TEST_F(SkipPausesTest, APlayerThatStartsTheNewSongAfterTheSkipsPauseIsPausedAgain) {
  mpris::BusPlayer& strawberry = *players[0];
  skips.skipped(strawberry, start);
  at(10, strawberry, "Paused");
  EXPECT_TRUE(paused.empty()) << "it is still paused";
  at(400, strawberry, "Playing");
  EXPECT_EQ(paused, std::vector<int>{1});
  at(500, strawberry, "Playing");
  EXPECT_EQ(paused.size(), 1U) << "not again before a quarter of a second";
  at(650, strawberry, "Playing");
  EXPECT_EQ(paused.size(), 2U) << "that pause was lost too";
  at(700, strawberry, "Paused");
  at(1'990, strawberry, "Paused");
  EXPECT_EQ(paused.size(), 2U);
  at(2'000, strawberry, "Playing");
  EXPECT_EQ(paused.size(), 2U) << "two seconds after the skip, its playing is the DJ's";
}

TEST_F(SkipPausesTest, APlayerThatKeepsItsPauseAndOneNotSkippedAreLeftAlone) {
  mpris::BusPlayer& mpv = *players[0];
  mpris::BusPlayer& other = *players[1];
  skips.skipped(mpv, start);
  at(100, other, "Playing");
  at(1'000, mpv, "Paused");
  at(3'000, mpv, "Paused");
  EXPECT_TRUE(paused.empty());
}

TEST_F(SkipPausesTest, ACommandAfterTheSkipEndsTheWatch) {
  mpris::BusPlayer& player = *players[0];
  skips.skipped(player, start);
  skips.commanded(player);  // Play, or the pause toggle to play on
  at(300, player, "Playing");
  EXPECT_TRUE(paused.empty());

  skips.skipped(player, start);
  player.present = false;
  at(300, player, "Playing");
  EXPECT_TRUE(paused.empty()) << "a player that left is asked nothing";
}

}  // namespace
