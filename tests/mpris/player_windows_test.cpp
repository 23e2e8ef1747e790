// Tests of the MPRIS players' link around a skip, on a bus of the test's own whose player starts
// the new song a moment after Next and ignores the pauses that come meanwhile, as Strawberry
// and Clementine do: the console's messages and the pauses that hold the skip's pause go to the
// player one call at a time, and a press of the DJ's shortly after the skip, held as a finger
// holds it, leaves the player as the DJ asked.
#include "mpris/player_windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mpris/bus.h"
#include "sim/player.h"
#include "sim/trace.h"

namespace {

using Clock = mpris::PlayerWindows::Clock;
using std::chrono::milliseconds;
namespace message = sim::player_message;

// How long the player takes to start the song Next changes to, and how long it ignores the
// pauses it is sent from Next on.
constexpr int StartsAfterMs = 200;
constexpr int IgnoresPausesMs = 400;
// Steps of the test's time: each call made is answered at the next step, unless the player is
// stalled.
constexpr int StepMs = 10;

struct Call {
  std::string name;  // "Pause", "get PlaybackStatus"
  int atMs = 0;
};

// One player on a bus of the test's own, which takes each call as the player does.
class FakePlayerBus final : public mpris::PlayerCalls {
 public:
  FakePlayerBus() {
    auto player = std::make_unique<mpris::BusPlayer>();
    player->number = 1;
    player->window = 0x20010;
    player->facts.playbackStatus = "Paused";
    player->facts.trackId = "/org/mpris/MediaPlayer2/Track/1";
    players_.push_back(std::move(player));
  }

  mpris::BusPlayer& player() { return *players_.front(); }

  std::vector<mpris::BusPlayer*> present() const override { return {players_.front().get()}; }
  mpris::BusPlayer* find(platform::WindowHandle window) const override {
    return window == players_.front()->window ? players_.front().get() : nullptr;
  }
  const std::vector<std::unique_ptr<mpris::BusPlayer>>& everyPlayer() const override {
    return players_;
  }
  void fetch(mpris::BusPlayer&, const std::string& property, mpris::OutcomeHandler done) override {
    made("get " + property, std::move(done));
  }
  void call(mpris::BusPlayer&, const std::string& method, mpris::OutcomeHandler done) override {
    made(method, std::move(done));
  }
  void seek(mpris::BusPlayer&, std::int64_t, mpris::OutcomeHandler done) override {
    made("Seek", std::move(done));
  }
  void setPosition(mpris::BusPlayer&, const std::string&, std::int64_t,
                   mpris::OutcomeHandler done) override {
    made("SetPosition", std::move(done));
  }
  void openUri(mpris::BusPlayer&, const std::string&, mpris::OutcomeHandler done) override {
    made("OpenUri", std::move(done));
  }

  // The player's step at `nowMs`: it starts the new song when its time comes, and answers the
  // calls made before, in order, unless it is stalled.
  void step(int nowMs) {
    nowMs_ = nowMs;
    if (startsAtMs_ && nowMs >= *startsAtMs_) {
      startsAtMs_.reset();
      player().facts.playbackStatus = "Playing";
    }
    while (!waiting_.empty() && nowMs >= stalledUntilMs) {
      auto [name, done] = std::move(waiting_.front());
      waiting_.pop_front();
      take(name);
      done(mpris::Outcome::Answered);
    }
  }

  std::vector<Call> calls;
  std::size_t mostAtOnce = 0;  // the most calls under way at one time
  int stalledUntilMs = 0;

 private:
  void made(std::string name, mpris::OutcomeHandler done) {
    calls.push_back({name, nowMs_});
    waiting_.emplace_back(std::move(name), std::move(done));
    mostAtOnce = std::max(mostAtOnce, waiting_.size());
  }

  void take(const std::string& name) {
    std::string& status = player().facts.playbackStatus;
    const bool ignoresPauses = nowMs_ < ignoresPausesUntilMs_;
    if (name == "Next") {
      startsAtMs_ = nowMs_ + StartsAfterMs;
      ignoresPausesUntilMs_ = nowMs_ + IgnoresPausesMs;
    } else if (name == "Play") {
      status = "Playing";
    } else if (name == "Pause" && !ignoresPauses) {
      status = "Paused";
      startsAtMs_.reset();
    } else if (name == "PlayPause" && (status != "Playing" || !ignoresPauses)) {
      status = status == "Playing" ? "Paused" : "Playing";
      startsAtMs_.reset();
    }
  }

  std::vector<std::unique_ptr<mpris::BusPlayer>> players_;
  std::deque<std::pair<std::string, mpris::OutcomeHandler>> waiting_;
  std::optional<int> startsAtMs_;
  int ignoresPausesUntilMs_ = 0;
  int nowMs_ = 0;
};

// The console's side: its messages one after the other, each once the one before it was answered,
// as its player queue sends them; the host's loop at each step of the test's time.
class PlayerWindowsTest : public ::testing::Test {
 protected:
  // The console hands `message` to the link at `atMs`.
  void send(int atMs, const platform::WindowMessage& m) { planned.push_back({atMs, m}); }

  // Skip forward at `atMs`: the song change, the pause toggle and the jump to the start.
  void skip(int atMs) {
    send(atMs, {message::Command, message::Next, 0, {}});
    send(atMs, {message::Command, message::PauseToggle, 0, {}});
    send(atMs, {message::User, 0, message::Jump, {}});
  }

  void runUntil(int endMs) {
    for (; nowMs <= endMs; nowMs += StepMs) {
      bus.step(nowMs);
      windows.handOver();
      sendDue();
      windows.holdSkipPauses();
    }
  }

  // The calls made from `fromMs` on.
  std::vector<std::string> callsFrom(int fromMs) const {
    std::vector<std::string> names;
    for (const Call& call : bus.calls)
      if (call.atMs >= fromMs) names.push_back(call.name);
    return names;
  }

  FakePlayerBus bus;
  sim::Trace trace;
  int nowMs = 0;
  const Clock::time_point start = Clock::now();
  mpris::PlayerWindows windows{bus, trace, [this] { return start + milliseconds(nowMs); }};

 private:
  struct Planned {
    int atMs = 0;
    platform::WindowMessage message;
  };

  void sendDue() {
    if (sending || planned.empty() || planned.front().atMs > nowMs) return;
    sending = true;
    windows.sendMessage(bus.player().window, planned.front().message,
                        [this](const platform::MessageAnswer&) {
                          sending = false;
                          sendDue();
                        });
    planned.pop_front();
  }

  std::deque<Planned> planned;
  bool sending = false;
};

TEST_F(PlayerWindowsTest, APlayerThatStartsTheSkippedToSongIsPausedAgainOneCallAtATime) {
  skip(0);
  runUntil(3'000);
  EXPECT_EQ(bus.player().facts.playbackStatus, "Paused");
  const auto pauses = std::count_if(bus.calls.begin(), bus.calls.end(),
                                    [](const Call& call) { return call.name == "Pause"; });
  EXPECT_GE(pauses, 2) << "the skip's pause and a pause again once the player played";
  EXPECT_EQ(bus.mostAtOnce, 1U);
}

// The player plays the new song from 200 ms on, ignores the pauses sent before 400 ms, and the
// DJ presses at 300 or 350 ms: the console hands the command over at the release.
TEST_F(PlayerWindowsTest, APressShortlyAfterASkipHeldAsAFingerHoldsItPlaysThePlayer) {
  const platform::WindowMessage play{message::Command, message::Play, 1000, {}};
  const platform::WindowMessage pauseToggle{message::Command, message::PauseToggle, 0, {}};
  for (const auto& [name, press] :
       {std::pair{"Play", play}, std::pair{"the pause toggle", pauseToggle}}) {
    for (const int pressMs : {300, 350}) {
      for (const int holdMs : {40, 80, 120}) {
        SCOPED_TRACE(std::string(name) + " pressed at " + std::to_string(pressMs) + " ms, held " +
                     std::to_string(holdMs) + " ms");
        skip(nowMs);
        const int skippedMs = nowMs;
        send(skippedMs + pressMs + holdMs, press);
        runUntil(skippedMs + 3'000);
        EXPECT_EQ(bus.player().facts.playbackStatus, "Playing");
        const std::vector<std::string> after = callsFrom(skippedMs + pressMs + holdMs);
        EXPECT_EQ(std::count(after.begin(), after.end(), "Pause"), 0)
            << "no pause after the DJ's command";
        EXPECT_EQ(bus.mostAtOnce, 1U);
        bus.calls.clear();
        bus.player().facts.playbackStatus = "Paused";
      }
    }
  }
}

// The status poll's question waits on a stalled player while the player plays the new song: the
// pause that holds the skip's pause waits its turn behind the question, and the DJ's Play, held
// 80 ms, that comes meanwhile and waits behind both, is the last word.
TEST_F(PlayerWindowsTest, APauseAgainWaitsItsTurnBehindAStalledQuestionAndTheDjsPlayComesLast) {
  skip(0);
  runUntil(100);
  bus.stalledUntilMs = 700;
  send(100, {message::User, 0, message::PlayStateQuery, {}});
  runUntil(300);
  EXPECT_EQ(bus.player().facts.playbackStatus, "Playing") << "the player ignored the skip's pause";
  EXPECT_EQ(bus.mostAtOnce, 1U) << "nothing went to the player beside the question";
  send(420, {message::Command, message::Play, 1000, {}});
  runUntil(3'000);
  EXPECT_EQ(callsFrom(700),
            (std::vector<std::string>{"Pause", "get Metadata", "SetPosition", "Play"}));
  EXPECT_EQ(bus.player().facts.playbackStatus, "Playing");
  EXPECT_EQ(bus.mostAtOnce, 1U);
}

// A jump or a wind after the skip moves the position alone: the skip's pause stays held.
TEST_F(PlayerWindowsTest, AJumpAfterTheSkipLeavesItsPauseHeld) {
  skip(0);
  send(150, {message::User, 30'000, message::Jump, {}});
  send(250, {message::Command, message::Forward, 0, {}});
  runUntil(3'000);
  EXPECT_EQ(bus.player().facts.playbackStatus, "Paused");
}

}  // namespace
