// The player link: the player search, the deck swap, the requests and each player's queue.
#include "player/player_link.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fake_desktop.h"
#include "support/toolkit/headless_fonts.h"
#include "support/toolkit/manual_clock.h"
#include "support/toolkit/recording_host.h"
#include "ui/application.h"

namespace {

using platform::WindowHandle;
using player::PlayerLink;
using player::Sequence;
using player_test::FakeDesktop;
using player_test::Message;

// Checks the player link against a fake desktop: which windows the search gives to the two decks,
// what each request looks like as a window message, and how requests queue up for each player. The
// tables compare plain values. The queue tests send sequences and then call the desktop's answer,
// which lets the players reply and so lets the link send what waits behind. The clock is moved by
// hand, so the age of a waiting command is exact.
constexpr WindowHandle Untouched = 0x7777;

// A link on a desktop, with the application it runs its answers' handlers through.
struct Linked {
  explicit Linked(FakeDesktop& desktop) : link(desktop, app) {}

  // The order of these members matters: app is built from host and clock, and link from app, so
  // each has to stand above whatever uses it.
  toolkit_test::ManualClock clock;
  toolkit_test::RecordingHost host;
  ui::Application app{host, clock, toolkit_test::headlessFonts()};
  PlayerLink link;
};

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
  // Each window goes below the ones before it, so an index into the classes is also an index into
  // the handles, counted from the top.
  for (const std::string& cls : c.classes) handles.push_back(desktop.addWindow(cls).handle);
  Linked linked(desktop);
  PlayerLink& link = linked.link;
  // Both handles start at a value that is neither 0 nor a handle the test was given, so a 0
  // written by the search can be told from a handle it left alone.
  WindowHandle first = Untouched;
  WindowHandle second = Untouched;

  EXPECT_EQ(link.FindPlayers(first, second), c.found);
  EXPECT_EQ(first, c.first < 0 ? 0 : handles[c.first]);
  // A missing second player does not clear the second handle: in OnePlayer the first becomes
  // handles[1] while the second must still read 0x7777. Callers that need a 0 there have to set it
  // beforehand.
  EXPECT_EQ(second, c.second < 0 ? Untouched : handles[c.second]);
  EXPECT_EQ(desktop.searchedClasses, std::vector<std::string>{"WINAMP v1.x"});
  EXPECT_TRUE(desktop.messages.empty());
}

// The class name has to match as a whole, letter case aside: a trailing space or one more letter
// is enough to be passed over. A third player goes to no deck, so ThreePlayers yields 0 and 2 and
// never 4.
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
  Linked linked(desktop);
  PlayerLink& link = linked.link;
  WindowHandle first = 0;
  WindowHandle second = 0;
  // This window is created last but lies above the other, so it must become the first deck: the
  // stacking decides, not the age of the windows.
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

  // A swap with one player moves the 0 across as well, so the first deck is left without a player.
  WindowHandle only = 0x101;
  WindowHandle none = 0;
  player::SwapPlayers(only, none);
  EXPECT_EQ(only, 0u);
  EXPECT_EQ(none, 0x101u);
}

struct RequestCase {
  const char* name;
  platform::WindowMessage request;
  std::uint32_t message;
  std::uint32_t wParam;
  std::int32_t lParam;
};

class RequestTable : public ::testing::TestWithParam<RequestCase> {};

TEST_P(RequestTable, IsItsWindowMessage) {
  const RequestCase& c = GetParam();
  // Whole messages are compared, so the fourth member must equal its default value in each request
  // too.
  EXPECT_EQ(c.request, (platform::WindowMessage{c.message, c.wParam, c.lParam, {}}));
}

// Length and Position differ in wParam alone, 1 against 0, and Position and PlayState in lParam
// alone, 105 against 104, so one wrong number would turn a query into another one. Jump carries
// its target, here 123456, in wParam.
INSTANTIATE_TEST_SUITE_P(
    Requests, RequestTable,
    ::testing::Values(RequestCase{"Length", player::LengthQuery(), 1024, 1, 105},
                      RequestCase{"Position", player::PositionQuery(), 1024, 0, 105},
                      RequestCase{"PlayState", player::PlayStateQuery(), 1024, 0, 104},
                      RequestCase{"Jump", player::JumpTo(123456), 1024, 123456, 106},
                      RequestCase{"Play", player::PlaySong(), 273, 40045, 1000},
                      RequestCase{"PauseToggle", player::PauseToggle(), 273, 40046, 0},
                      RequestCase{"Previous", player::PreviousSong(), 273, 40044, 0},
                      RequestCase{"Next", player::NextSong(), 273, 40048, 0},
                      RequestCase{"Forward", player::Forward5s(), 273, 40060, 0},
                      RequestCase{"Back", player::Back5s(), 273, 40061, 0}),
    caseName<RequestCase>);

class LinkTest : public ::testing::Test {
 protected:
  // A query sequence whose answers are appended to `answers`.
  Sequence asking(std::vector<platform::WindowMessage> requests) {
    // The handlers write into the fixture through this, so answers that come late, in a later call
    // of the desktop's answer, still land in the same list.
    Sequence sequence = Sequence::query();
    for (const platform::WindowMessage& request : requests)
      sequence.then(request, [this](std::int32_t a) { answers.push_back(a); });
    return sequence;
  }
  // Keeps the sending order within one player, and leaves out how the messages to different
  // players interleave.
  std::vector<Message> sentTo(WindowHandle to) const {
    std::vector<Message> sent;
    for (const Message& m : desktop.messages)
      if (m.window == to) sent.push_back(m);
    return sent;
  }
  static Message message(WindowHandle to, platform::WindowMessage m) {
    return {to, m.message, m.wParam, m.lParam};
  }

  FakeDesktop desktop;
  // Tests hold on to this reference while they add further windows, so addWindow must leave the
  // earlier ones where they are.
  player_test::FakeWindow& player = desktop.addWindow("Winamp v1.x", "1. Alpha - Winamp");
  // A copy of the handle, so that a test can still send to the window after closing it.
  const WindowHandle window = player.handle;
  Linked linked{desktop};
  PlayerLink& link = linked.link;
  std::vector<std::int32_t> answers;
};

TEST_F(LinkTest, QueriesAnswerAsThePlayerDoes) {
  player.lengthS = 245;
  player.positionMs = -1;
  player.playState = 3;
  link.send(window,
            asking({player::LengthQuery(), player::PositionQuery(), player::PlayStateQuery()}));
  // One call serves all three queries: each answer makes the link send the next request, which is
  // answered within the same call.
  desktop.answer();
  EXPECT_EQ(answers, (std::vector<std::int32_t>{245, -1, 3}));
  EXPECT_EQ(link.titleRead(window), "1. Alpha - Winamp");
  EXPECT_FALSE(link.busy(window));
}

TEST_F(LinkTest, TitleReadKeepsAtMost39Characters) {
  // The title is 44 characters long, 39 times a and five more, so the read has to stop just before
  // the b.
  player.title = std::string(39, 'a') + "bcdef";
  EXPECT_EQ(link.titleRead(window), std::string(39, 'a'));
}

TEST_F(LinkTest, NoPlayerAnswersZeroAtOnceAndAClosedOneReadsAsZero) {
  // For handle 0 the query's handler runs inside send with a 0, before the desktop answers
  // anything. The command vanishes without a message and also without a drop line, unlike one for
  // a window that has closed.
  link.send(0, asking({player::LengthQuery()}));
  link.send(0, Sequence::command("Play").then(player::PlaySong()));
  EXPECT_EQ(answers, std::vector<std::int32_t>{0});
  EXPECT_EQ(link.titleRead(0), "");
  EXPECT_TRUE(desktop.messages.empty());
  EXPECT_TRUE(desktop.titleReads.empty());
  EXPECT_TRUE(desktop.dropped.empty());

  // A length other than 0, so that the 0 read after closing cannot be the player's own answer.
  player.lengthS = 100;
  desktop.closeWindow(window);
  link.send(window, asking({player::LengthQuery()}));
  desktop.answer();
  EXPECT_EQ(answers, (std::vector<std::int32_t>{0, 0}));
  EXPECT_EQ(link.titleRead(window), "");
}

// Each request goes out once the one before it was answered; later sequences wait behind.
TEST_F(LinkTest, APlayersRequestsGoOutOneAfterTheOtherInOrder) {
  link.send(window, Sequence::command("Skip")
                        .then(player::NextSong())
                        .then(player::PauseToggle())
                        .then(player::JumpTo(0)));
  link.send(window, Sequence::command("Play").then(player::PlaySong()));
  // Before the first answer only NextSong is out. The rest of Skip and the whole Play sequence
  // wait, and the link counts as busy until the last of them is answered.
  EXPECT_EQ(desktop.messages, std::vector<Message>{message(window, player::NextSong())});
  EXPECT_TRUE(link.busy(window));
  desktop.answer();
  EXPECT_EQ(desktop.messages,
            (std::vector<Message>{
                message(window, player::NextSong()), message(window, player::PauseToggle()),
                message(window, player::JumpTo(0)), message(window, player::PlaySong())}));
  EXPECT_FALSE(link.busy(window));
}

// A player that stalls for a moment gets what was asked of it meanwhile once it answers again;
// the other player's queue goes on meanwhile.
TEST_F(LinkTest, ACommandWaitsForAStalledPlayerAndTheOtherPlayerGoesOn) {
  player_test::FakeWindow& other = desktop.addWindow("Winamp v1.x");
  player.hung = true;
  link.send(window, asking({player::LengthQuery()}));
  link.send(window, Sequence::command("Play").then(player::PlaySong()));
  other.lengthS = 321;
  link.send(other.handle, asking({player::LengthQuery()}));
  desktop.answer();
  EXPECT_EQ(answers, std::vector<std::int32_t>{321});

  // 1900 ms is still within the 2 s a command may wait, so Play goes out as soon as the length
  // query ahead of it is answered.
  linked.clock.advance(1900);
  player.hung = false;
  desktop.answer();
  EXPECT_EQ(sentTo(window), (std::vector<Message>{message(window, player::LengthQuery()),
                                                  message(window, player::PlaySong())}));
  EXPECT_TRUE(desktop.dropped.empty());
}

// A command that waited more than 2 s is dropped with its line instead of sent late; a query of
// the console's own is dropped without one.
TEST_F(LinkTest, ACommandOlderThanTwoSecondsIsDroppedWithItsLine) {
  player.hung = true;
  link.send(window, asking({player::LengthQuery()}));
  link.send(window, Sequence::command("Play").then(player::PlaySong()));
  link.send(window, asking({player::PositionQuery()}));
  // The length query is already out, so its age no longer matters. Play and the position query
  // still wait behind it and are now 1 ms too old, while Pause is queued after the clock moved,
  // has age 0 and is sent.
  linked.clock.advance(player::CommandLifeMs + 1);
  link.send(window, Sequence::command("Pause").then(player::PauseToggle()));
  player.hung = false;
  desktop.answer();

  EXPECT_EQ(sentTo(window), (std::vector<Message>{message(window, player::LengthQuery()),
                                                  message(window, player::PauseToggle())}));
  ASSERT_EQ(desktop.dropped.size(), 1u);
  EXPECT_EQ(desktop.dropped[0].window, window);
  EXPECT_EQ(desktop.dropped[0].line, "Play was dropped: it waited more than 2 s for its player");
}

TEST_F(LinkTest, ACommandForAGonePlayerIsDroppedWithItsLine) {
  desktop.closeWindow(window);
  // The drop happens inside send: the line is there without any call of the desktop's answer.
  link.send(window, Sequence::command("Play").then(player::PlaySong()));
  EXPECT_TRUE(desktop.messages.empty());
  ASSERT_EQ(desktop.dropped.size(), 1u);
  EXPECT_EQ(desktop.dropped[0].line, "Play was dropped: its player is gone");
}

// A request made when its turn comes sees the answers before it.
TEST_F(LinkTest, AMadeRequestUsesTheAnswersBeforeIt) {
  player.lengthS = 200;
  std::int32_t target = 0;
  // JumpTo must not be built until the length has arrived; built while queueing, it would take the
  // 0 that target starts with. Here 200 s times 500 gives 100000 ms, the middle of the track.
  link.send(window,
            Sequence::command("Seek")
                .then(player::LengthQuery(), [&target](std::int32_t s) { target = s * 500; })
                .thenMade([&target] { return player::JumpTo(target); }));
  desktop.answer();
  EXPECT_EQ(desktop.messages.back(), message(window, player::JumpTo(100000)));
}

}  // namespace
