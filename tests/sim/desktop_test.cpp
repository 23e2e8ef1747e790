// Tests of the simulated desktop: window search, z-order, texts, and players that hang or close.
#include "sim/desktop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sim/studio.h"

namespace {

namespace msg = sim::player_message;
using platform::WindowHandle;

// Drives a simulated studio through the platform::WindowSystem interface and checks what its
// client sees of windows, texts and messages. The fixture stacks five windows in a known order,
// and ask() sends one message and lets the studio answer it. Time moves only through advance(), so
// hangs, delays and arrivals are tested to the millisecond. The helpers that read texts fill their
// buffer with x first, so the NUL they find was written by the call and the returned count can be
// checked against it.
std::string classOf(platform::WindowSystem& windows, WindowHandle window, int size = 64) {
  std::string buffer(static_cast<std::size_t>(size), 'x');
  const int count = windows.className(window, buffer.data(), size);
  EXPECT_EQ(buffer.find('\0'), static_cast<std::size_t>(count)) << "NUL after the copied text";
  return buffer.substr(0, static_cast<std::size_t>(count));
}

// The size must be at least 1 here, as the check needs room for the NUL; a size of 0 has a test of
// its own.
std::string textOf(platform::WindowSystem& windows, WindowHandle window, int size = 64) {
  std::string buffer(static_cast<std::size_t>(size), 'x');
  const int count = windows.windowText(window, buffer.data(), size);
  EXPECT_EQ(buffer.find('\0'), static_cast<std::size_t>(count)) << "NUL after the copied text";
  return buffer.substr(0, static_cast<std::size_t>(count));
}

// Top to bottom: a text editor, player 3, a browser, player 1, player 2.
class DesktopTest : public ::testing::Test {
 protected:
  // Players 1 and 2 come with the studio and each window added goes on top, so the order of these
  // three calls makes the order given above.
  DesktopTest() {
    browser = studio.addWindow("MozillaWindowClass", "News - Browser");
    studio.addPlayer();
    editor = studio.addWindow("Notepad", "notes.txt - Editor");
  }

  // Sends a message and has the studio answer what it can; none while it is not answered.
  std::optional<std::int32_t> ask(WindowHandle window, std::uint32_t message, std::uint32_t wParam,
                                  std::int32_t lParam) {
    // The callback keeps a reference to this local, so ask() is for messages whose answer is due
    // at once; the test of the hung player collects late answers in a vector that outlives them.
    std::optional<std::int32_t> answer;
    windows.sendMessage(window, {message, wParam, lParam, {}},
                        [&answer](const platform::MessageAnswer& a) { answer = a.value; });
    // Runs what is due now without moving the clock, so asking does not disturb a test that counts
    // milliseconds.
    studio.advance(0);
    return answer;
  }

  std::vector<WindowHandle> walkFromTop() {
    std::vector<WindowHandle> seen;
    for (WindowHandle w = studio.desktop().zOrder().front(); w != 0; w = windows.nextWindow(w)) {
      seen.push_back(w);
    }
    return seen;
  }

  sim::Studio studio;
  // Must stay below studio: members are initialised in the order they are declared, and this one
  // calls studio.
  platform::WindowSystem& windows = studio.windows();
  WindowHandle browser = 0;
  WindowHandle editor = 0;
};

TEST_F(DesktopTest, StartsWithPlayerOneAboveTwoAndAddsOnTop) {
  EXPECT_THAT(walkFromTop(),
              ::testing::ElementsAre(editor, studio.playerWindow(3), browser,
                                     studio.playerWindow(1), studio.playerWindow(2)));
  EXPECT_EQ(windows.nextWindow(studio.playerWindow(2)), 0u);
}

// The whole class name has to match, so "Winamp" alone finds nothing; of the three players the
// topmost, player 3, is taken.
TEST_F(DesktopTest, FindWindowIgnoresCaseAndTakesTheTopmost) {
  EXPECT_EQ(windows.findWindow("WINAMP v1.x"), studio.playerWindow(3));
  EXPECT_EQ(windows.findWindow("winamp V1.X"), studio.playerWindow(3));
  EXPECT_EQ(windows.findWindow("notepad"), editor);
  EXPECT_EQ(windows.findWindow("Winamp v2.x"), 0u);
  EXPECT_EQ(windows.findWindow("Winamp"), 0u);
}

TEST_F(DesktopTest, ClassNamesAndTitles) {
  EXPECT_EQ(classOf(windows, studio.playerWindow(1)), "Winamp v1.x");
  EXPECT_EQ(classOf(windows, browser), "MozillaWindowClass");
  EXPECT_EQ(textOf(windows, browser), "News - Browser");
  EXPECT_EQ(textOf(windows, studio.playerWindow(1)), "1. Night Drive (Club Mix) - Winamp");
  EXPECT_EQ(textOf(windows, studio.playerWindow(2)), "1. Velvet Engine - Winamp");
  ask(studio.playerWindow(2), msg::Command, msg::Next, 0);
  EXPECT_EQ(textOf(windows, studio.playerWindow(2)), "2. Northern Current - Winamp");
}

struct CutCase {
  int size;
  std::string title;
  std::string className;
};

// DesktopTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class TextCutTest : public DesktopTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(TextCutTest, CutsToTheBufferLessOne) {
  const CutCase& c = GetParam();
  EXPECT_EQ(textOf(windows, studio.playerWindow(1), c.size), c.title);
  EXPECT_EQ(classOf(windows, studio.playerWindow(1), c.size), c.className);
}

// One place goes to the NUL, so size 12 leaves 11 characters: the title is cut to "1. Night Dr"
// while "Winamp v1.x", exactly 11 long, still fits. Size 1 leaves room for the NUL alone.
INSTANTIATE_TEST_SUITE_P(
    Table, TextCutTest,
    ::testing::Values(CutCase{1, "", ""}, CutCase{2, "1", "W"},
                      CutCase{12, "1. Night Dr", "Winamp v1.x"},
                      CutCase{30, "1. Night Drive (Club Mix) - W", "Winamp v1.x"},
                      CutCase{40, "1. Night Drive (Club Mix) - Winamp", "Winamp v1.x"}));

TEST_F(DesktopTest, ABufferOfNoSizeIsLeftAlone) {
  char buffer[4] = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(windows.windowText(studio.playerWindow(1), buffer, 0), 0);
  EXPECT_EQ(windows.className(studio.playerWindow(1), buffer, 0), 0);
  EXPECT_EQ(buffer[0], 'a');
}

TEST_F(DesktopTest, MessagesReachTheirPlayerOnly) {
  EXPECT_EQ(ask(studio.playerWindow(1), msg::Command, msg::Play, 1000), 0);
  EXPECT_EQ(ask(studio.playerWindow(1), msg::User, 0, msg::PlayStateQuery), 1);
  EXPECT_EQ(ask(studio.playerWindow(2), msg::User, 0, msg::PlayStateQuery), 0);
  EXPECT_EQ(ask(studio.playerWindow(1), msg::User, 1, msg::TimeQuery), 312);
  EXPECT_EQ(ask(browser, msg::User, 1, msg::TimeQuery), 0);
  // Only the Play command is traced; the four queries leave no line.
  EXPECT_THAT(studio.traceLines(),
              ::testing::ElementsAre(R"({"player":1,"command":40045,"lparam":1000})"));
}

// The messages to a hung player wait, in order, and are answered once the hang is over; a slow
// player answers each message its delay after it came to it.
TEST_F(DesktopTest, AHungPlayersMessagesWaitUntilTheHangIsOver) {
  const WindowHandle window = studio.playerWindow(1);
  ask(window, msg::Command, msg::Play, 1000);
  studio.player(1).hang(300);
  std::vector<std::int32_t> answers;
  for (const platform::WindowMessage& m :
       {platform::WindowMessage{msg::Command, msg::PauseToggle, 0, {}},
        platform::WindowMessage{msg::User, 0, msg::PlayStateQuery, {}}}) {
    windows.sendMessage(
        window, m, [&answers](const platform::MessageAnswer& a) { answers.push_back(a.value); });
  }
  studio.advance(0);
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(textOf(windows, window), "1. Night Drive (Club Mix) - Winamp")
      << "the title is the system's, it needs no answer";
  EXPECT_EQ(classOf(windows, window), "Winamp v1.x") << "the class needs no answer";
  EXPECT_EQ(ask(studio.playerWindow(2), msg::User, 0, msg::PlayStateQuery), 0)
      << "the other players answer";

  studio.advance(299);
  EXPECT_TRUE(answers.empty());
  studio.advance(1);
  // 0 answers the command and 3 the query, in the order sent: had the query overtaken the toggle
  // it would have said 1, playing.
  EXPECT_EQ(answers, (std::vector<std::int32_t>{0, 3})) << "paused by the toggle sent while hung";
  EXPECT_EQ(studio.desktop().unanswered(), 0);

  studio.player(1).setAnswerDelay(40);
  windows.sendMessage(window, {msg::User, 0, msg::TimeQuery, {}},
                      [&answers](const platform::MessageAnswer& a) { answers.push_back(a.value); });
  studio.advance(39);
  EXPECT_EQ(answers.size(), 2u);
  studio.advance(1);
  // The player played on for the 300 ms of the hang and the toggle then paused it, so the position
  // stays 300 through the 40 ms of the answer's delay.
  EXPECT_EQ(answers, (std::vector<std::int32_t>{0, 3, 300}));
}

TEST_F(DesktopTest, AClosedPlayersWindowIsGone) {
  const WindowHandle window = studio.playerWindow(3);
  studio.player(3).close();
  EXPECT_EQ(windows.findWindow("Winamp v1.x"), studio.playerWindow(1));
  EXPECT_EQ(windows.nextWindow(window), 0u);
  EXPECT_EQ(windows.nextWindow(editor), browser);
  EXPECT_EQ(classOf(windows, window), "");
  EXPECT_EQ(textOf(windows, window), "");
  // A message to a window that is gone is answered with 0 at once, so no sender is left waiting,
  // and the Play below leaves no trace.
  EXPECT_EQ(ask(window, msg::User, 0, msg::PlayStateQuery), 0);
  EXPECT_EQ(ask(window, msg::Command, msg::Play, 1000), 0);
  EXPECT_TRUE(studio.traceLines().empty());
  EXPECT_THAT(studio.desktop().zOrder(), ::testing::Not(::testing::Contains(window)));
}

TEST_F(DesktopTest, ARemovedWindowAndTheNullHandleAnswerNothing) {
  studio.desktop().removeWindow(browser);
  EXPECT_EQ(windows.nextWindow(studio.playerWindow(3)), studio.playerWindow(1));
  EXPECT_EQ(classOf(windows, browser), "");
  EXPECT_EQ(windows.nextWindow(0), 0u);
  EXPECT_EQ(classOf(windows, 0), "");
  EXPECT_EQ(ask(0, msg::User, 0, msg::PlayStateQuery), 0);
}

TEST(DesktopPlayers, PlayersScheduledAfterStartAppearOnTopOnTime) {
  sim::StudioOptions options;
  options.players = 1;
  // Out of order and with a duplicate: both players due at 1000 arrive on that very millisecond,
  // making 1 + 2 = 3, and the one due at 3000 comes last and ends on top.
  options.playersAtMs = {3000, 1000, 1000};
  sim::Studio studio(options);
  EXPECT_EQ(studio.playerCount(), 1);
  studio.advance(999);
  EXPECT_EQ(studio.playerCount(), 1);
  studio.advance(1);
  EXPECT_EQ(studio.playerCount(), 3);
  studio.advance(5000);
  ASSERT_EQ(studio.playerCount(), 4);
  EXPECT_THAT(studio.desktop().zOrder(),
              ::testing::ElementsAre(studio.playerWindow(4), studio.playerWindow(3),
                                     studio.playerWindow(2), studio.playerWindow(1)));
  EXPECT_EQ(studio.nowMs(), 6000);
}

TEST(DesktopPlayers, APlayerScheduledLaterPlaysOnlyFromItsArrival) {
  sim::StudioOptions options;
  options.players = 0;
  options.playersAtMs = {0, 2000};
  sim::Studio studio(options);
  ASSERT_EQ(studio.playerCount(), 1) << "a player due at 0 is there from the start";
  studio.player(1).receive(msg::Command, msg::Play, 1000);
  studio.advance(2500);
  ASSERT_EQ(studio.playerCount(), 2);
  // Player 2 came at 2000 and starts here at 2500, so 500 ms later it stands at 500 while player
  // 1, started at 0, stands at 3000.
  studio.player(2).receive(msg::Command, msg::Play, 1000);
  studio.advance(500);
  EXPECT_EQ(studio.player(1).reportedPosition(), 3000);
  EXPECT_EQ(studio.player(2).reportedPosition(), 500);
  EXPECT_EQ(studio.player(2).title(), "1. Velvet Engine - Winamp");
}

TEST(DesktopPlayers, NoPlayersNoWindows) {
  sim::StudioOptions options;
  options.players = 0;
  sim::Studio studio(options);
  EXPECT_EQ(studio.windows().findWindow("Winamp v1.x"), 0u);
  // A number without a player throws instead of giving a player that does not exist.
  EXPECT_THROW(studio.player(1), std::out_of_range);
}

}  // namespace
