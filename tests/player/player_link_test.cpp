// The player link: the player search, the deck swap, the requests and their bounded waits.
#include "player/player_link.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fake_desktop.h"
#include "support/toolkit/manual_clock.h"

namespace {

using platform::WindowHandle;
using player::PlayerLink;
using player_test::FakeDesktop;
using player_test::Message;

// Tests PlayerLink against a fake desktop that logs the messages it gets and a clock that moves
// only when told. The first tests search desktops for the two deck players, swap the deck handles
// and compare requests with the messages they must send. The later ones cover what a player
// returns when it answers, is gone or hangs. Requests go through a PlayerLink::Run, one per
// handler run, while the mark of a hung player outlives the run, so the clock must advance before
// that player is asked again.
constexpr WindowHandle Untouched = 0x7777;

// The result becomes part of the test's name, so names must be unique within a table and hold only
// letters and digits.
template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& test) {
  return test.param.name;
}

// A desktop from top to bottom; the expected decks are indices into it, -1 for 0 (first) or
// for "kept its value" (second).
struct SearchCase {
  const char* name;
  std::vector<std::string> classes;
  int first;
  int second;
  bool found;
};

class FindPlayersTable : public ::testing::TestWithParam<SearchCase> {};

TEST_P(FindPlayersTable, TheZOrderDecidesTheDecks) {
  const SearchCase& c = GetParam();
  FakeDesktop desktop;
  std::vector<WindowHandle> handles;
  // Windows are added at the bottom, so an index into handles is also the place from the top.
  for (const std::string& cls : c.classes) handles.push_back(desktop.addWindow(cls).handle);
  toolkit_test::ManualClock clock;
  PlayerLink link(desktop, clock);
  WindowHandle first = Untouched;
  WindowHandle second = Untouched;

  EXPECT_EQ(link.FindPlayers(first, second), c.found);
  // The two outputs differ when nothing is found: first is cleared to 0, second is left alone.
  // OnePlayer gives handles[1] and 0x7777, and the search returns false although it found one.
  EXPECT_EQ(first, c.first < 0 ? 0 : handles[c.first]);
  EXPECT_EQ(second, c.second < 0 ? Untouched : handles[c.second]);
  // One search by class is enough, even for two players: the second is found by walking down from
  // the first.
  EXPECT_EQ(desktop.searchedClasses, std::vector<std::string>{"WINAMP v1.x"});
  EXPECT_TRUE(desktop.messages.empty());
}

// The whole class name must match, with case ignored: "WinAmp V1.X" is a player, but one more "x"
// or a trailing space makes another window. LookAlikesAboveSkipped passes over index 0 and yields
// 1 and 3. A third player is left out.
INSTANTIATE_TEST_SUITE_P(
    Desktops, FindPlayersTable,
    ::testing::Values(
        SearchCase{"Empty", {}, -1, -1, false},
        SearchCase{"NoPlayer", {"Shell_TrayWnd", "Notepad"}, -1, -1, false},
        SearchCase{"OnePlayer", {"Shell_TrayWnd", "Winamp v1.x", "Notepad"}, 1, -1, false},
        SearchCase{"OnePlayerAtTheBottom", {"Notepad", "Winamp v1.x"}, 1, -1, false},
        SearchCase{"TwoPlayers", {"Notepad", "Winamp v1.x", "Explorer", "Winamp v1.x"}, 1, 3, true},
        SearchCase{"TwoAdjacent", {"Winamp v1.x", "Winamp v1.x"}, 0, 1, true},
        SearchCase{"ThreePlayers",
                   {"Winamp v1.x", "Other", "Winamp v1.x", "Other", "Winamp v1.x"},
                   0,
                   2,
                   true},
        SearchCase{"OtherCases", {"Desk", "winamp v1.x", "WinAmp V1.X", "wINAMP v1.X"}, 1, 2, true},
        SearchCase{"LookAlikesAreNoPlayers",
                   {"Winamp v1.x", "Winamp v1.xx", "Winamp v1.x ", "Winamp v2.x", "Winamp",
                    " Winamp v1.x", "WINAMP_V1.X"},
                   0,
                   -1,
                   false},
        SearchCase{"LookAlikesAboveSkipped",
                   {"Winamp v1.xx", "Winamp v1.x", "Winamp v1", "WINAMP V1.X"},
                   1,
                   3,
                   true}),
    caseName<SearchCase>);

TEST(FindPlayers, RestackingTheSamePlayersSwapsTheDecks) {
  FakeDesktop desktop;
  const WindowHandle lower = desktop.addWindow("Winamp v1.x").handle;
  desktop.addWindow("Notepad");
  toolkit_test::ManualClock clock;
  PlayerLink link(desktop, clock);
  WindowHandle first = 0;
  WindowHandle second = 0;
  // Created last but lying on top, this window must become the first deck: place decides, not age.
  const WindowHandle upper = desktop.addWindowOnTop("Winamp v1.x").handle;

  ASSERT_TRUE(link.FindPlayers(first, second));
  EXPECT_EQ(first, upper);
  EXPECT_EQ(second, lower);
}

TEST(SwapPlayers, ExchangesTheDeckWindows) {
  WindowHandle window1 = 0x101;
  WindowHandle window2 = 0x202;
  player::SwapPlayers(window1, window2);
  EXPECT_EQ(window1, 0x202u);
  EXPECT_EQ(window2, 0x101u);

  // An empty deck swaps too: its 0 moves across, so a single player changes decks.
  WindowHandle only = 0x101;
  WindowHandle none = 0;
  player::SwapPlayers(only, none);
  EXPECT_EQ(only, 0u);
  EXPECT_EQ(none, 0x101u);
}

struct RequestCase {
  const char* name;
  // Holds the call itself, so one test body can drive requests that take different arguments.
  std::function<void(PlayerLink::Run&, WindowHandle)> send;
  std::uint32_t message;
  std::uint32_t wParam;
  std::int32_t lParam;
};

class RequestTable : public ::testing::TestWithParam<RequestCase> {};

TEST_P(RequestTable, SendsItsMessageWithTheBoundedWait) {
  const RequestCase& c = GetParam();
  FakeDesktop desktop;
  const WindowHandle window = desktop.addWindow("Winamp v1.x").handle;
  toolkit_test::ManualClock clock;
  PlayerLink link(desktop, clock);
  PlayerLink::Run run(link);

  c.send(run, window);

  ASSERT_EQ(desktop.messages.size(), 1u);
  EXPECT_EQ(desktop.messages[0], (Message{window, c.message, c.wParam, c.lParam}));
}

// Queries and the jump share message 1024 and are told apart by lParam, except length and
// position, which share 105 and differ in wParam. The jump carries its target time in wParam. The
// other commands use 273 with the command in wParam.
INSTANTIATE_TEST_SUITE_P(
    Requests, RequestTable,
    ::testing::Values(
        RequestCase{"Length", [](auto& r, auto w) { r.lengthQuery(w); }, 1024, 1, 105},
        RequestCase{"Position", [](auto& r, auto w) { r.positionQuery(w); }, 1024, 0, 105},
        RequestCase{"PlayState", [](auto& r, auto w) { r.playStateQuery(w); }, 1024, 0, 104},
        RequestCase{"Jump", [](auto& r, auto w) { r.jump(w, 123456); }, 1024, 123456, 106},
        RequestCase{"Play", [](auto& r, auto w) { r.play(w); }, 273, 40045, 1000},
        RequestCase{"PauseToggle", [](auto& r, auto w) { r.pauseToggle(w); }, 273, 40046, 0},
        RequestCase{"Previous", [](auto& r, auto w) { r.previousSong(w); }, 273, 40044, 0},
        RequestCase{"Next", [](auto& r, auto w) { r.nextSong(w); }, 273, 40048, 0},
        RequestCase{"Forward", [](auto& r, auto w) { r.forward5s(w); }, 273, 40060, 0},
        RequestCase{"Back", [](auto& r, auto w) { r.back5s(w); }, 273, 40061, 0}),
    caseName<RequestCase>);

class LinkTest : public ::testing::Test {
 protected:
  FakeDesktop desktop;
  player_test::FakeWindow& player = desktop.addWindow("Winamp v1.x", "1. Alpha - Winamp");
  // A copy of the handle, so a test can still name the window after closing it.
  const WindowHandle window = player.handle;
  toolkit_test::ManualClock clock;
  PlayerLink link{desktop, clock};
};

TEST_F(LinkTest, QueriesAnswerAsThePlayerDoes) {
  player.lengthS = 245;
  // A position of -1 must come through unchanged, not be taken for a failed request.
  player.positionMs = -1;
  player.playState = 3;
  PlayerLink::Run run(link);
  EXPECT_EQ(run.lengthQuery(window), 245);
  EXPECT_EQ(run.positionQuery(window), -1);
  EXPECT_EQ(run.playStateQuery(window), 3);
  EXPECT_EQ(run.titleRead(window), "1. Alpha - Winamp");
}

TEST_F(LinkTest, TitleReadKeepsAtMost39Characters) {
  // The title has 44 characters; the letters change at the 40th, so even one character too many
  // would show.
  player.title = std::string(39, 'a') + "bcdef";
  PlayerLink::Run run(link);
  EXPECT_EQ(run.titleRead(window), std::string(39, 'a'));
}

TEST_F(LinkTest, NoPlayerAndAClosedOneReadAsZero) {
  PlayerLink::Run run(link);
  EXPECT_EQ(run.lengthQuery(0), 0);
  EXPECT_EQ(run.titleRead(0), "");
  run.play(0);
  EXPECT_TRUE(desktop.messages.empty());
  EXPECT_TRUE(desktop.titleReads.empty());

  // With a length of 100 set, a 0 after the close can only mean that the window is gone.
  player.lengthS = 100;
  desktop.closeWindow(window);
  EXPECT_EQ(run.lengthQuery(window), 0);
  EXPECT_EQ(run.titleRead(window), "");
}

TEST_F(LinkTest, AHungPlayerIsAskedOncePerHandlerRun) {
  player.hung = true;
  player.lengthS = 100;
  {
    PlayerLink::Run run(link);
    // This request waits in vain and marks the player, so the position query and play below return
    // without sending.
    EXPECT_EQ(run.lengthQuery(window), 0);
    EXPECT_EQ(run.positionQuery(window), 0);
    // The system keeps the title: it reads as it stands, without waiting.
    EXPECT_EQ(run.titleRead(window), "1. Alpha - Winamp");
    run.play(window);
  }
  EXPECT_EQ(desktop.waitedRequests, 1);
  EXPECT_EQ(desktop.messages.size(), 1u);
  EXPECT_EQ(desktop.titleReads, std::vector<WindowHandle>{window});
  EXPECT_EQ(desktop.longestWaitMs, player::AnswerWaitMs);

  // A second later the next handler run asks again; once the player answers it is asked as
  // usual.
  clock.advance(player::HungProbeMs);
  player.hung = false;
  PlayerLink::Run run(link);
  EXPECT_EQ(run.lengthQuery(window), 100);
  // The position is 0 anyway, so only the message count proves it was asked: one message from the
  // hang plus two now.
  EXPECT_EQ(run.positionQuery(window), 0);
  EXPECT_EQ(desktop.messages.size(), 3u);
  EXPECT_EQ(run.titleRead(window), "1. Alpha - Winamp");
}

// A player that does not answer stays marked across handler runs: it is asked once a second,
// one request waiting its bound, and reads as 0 unasked in between, until it answers.
TEST_F(LinkTest, AHungPlayerIsProbedOnceASecondUntilItAnswers) {
  player.hung = true;
  player.lengthS = 100;
  // Thirty runs 100 ms apart start at 0 to 2900 ms, so three of them probe. Play is skipped even
  // in those, because the length query before it has just failed.
  for (int run = 0; run < 30; ++run) {
    PlayerLink::Run tick(link);
    EXPECT_EQ(tick.lengthQuery(window), 0);
    tick.play(window);
    clock.advance(100);
  }
  EXPECT_EQ(desktop.waitedRequests, 3) << "at 0, 1000 and 2000 ms";
  EXPECT_EQ(desktop.messages.size(), 3u);

  player.hung = false;
  // The first of these runs starts at 3000 ms, when a probe is due. Its answer lifts the mark, so
  // the other nine ask freely.
  for (int run = 0; run < 10; ++run) {
    PlayerLink::Run tick(link);
    tick.lengthQuery(window);
    clock.advance(100);
  }
  EXPECT_EQ(desktop.messages.size(), 3u + 10u) << "the probe at 3000 ms, then every run";
  PlayerLink::Run run(link);
  EXPECT_EQ(run.lengthQuery(window), 100);
}

TEST_F(LinkTest, ARunInsideARunKeepsTheMarksUntilTheOuterOneEnds) {
  player.hung = true;
  PlayerLink::Run outer(link);
  outer.lengthQuery(window);
  {
    PlayerLink::Run inner(link);
    inner.pauseToggle(window);
  }
  // The clock stands still, so no probe is due. Had the inner run's end dropped the mark, this
  // jump would wait too and the count would be 2.
  outer.jump(window, 0);
  EXPECT_EQ(desktop.waitedRequests, 1);
}

TEST_F(LinkTest, OnlyTheHungPlayerIsSkipped) {
  player_test::FakeWindow& other = desktop.addWindow("Winamp v1.x");
  other.lengthS = 321;
  player.hung = true;
  PlayerLink::Run run(link);
  run.lengthQuery(window);
  EXPECT_EQ(run.lengthQuery(other.handle), 321);
  EXPECT_EQ(run.lengthQuery(other.handle), 321);
  // Marks belong to single windows: one message went to the hung player and two to the other,
  // which is asked again each time.
  EXPECT_EQ(desktop.messages.size(), 3u);
}

}  // namespace
