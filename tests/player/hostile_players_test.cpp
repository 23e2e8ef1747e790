// The whole console with players that answer garbage: lengths and positions no song has, play
// states no player gives, titles cut without their zero or without "." and "-", windows that
// close between two requests, a player that hangs for many ticks. The console shows what it
// can, never reports the players' answers as errors, and keeps its state and the card's whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "deck/palette.h"
#include "fake_desktop.h"
#include "player/format_time.h"
#include "player/player_link.h"
#include "record/song_record.h"
#include "support/console/console_fixture.h"
#include "support/console/console_invariants.h"

namespace player_test {
namespace {

using console_test::Broken;
using console_test::CaseName;
using console_test::ConsoleSetup;
using console_test::TwoDeckConsole;

// Where the test's pointer goes: the window and a little around it.
constexpr int PointerMargin = 40;

ConsoleSetup on(FakeDesktop& desktop) {
  ConsoleSetup setup;
  setup.windows = &desktop;
  setup.answerPlayers = [&desktop] { desktop.answer(); };
  return setup;
}

// The whole console on a desktop of two fake players on the simulated card: deck 1's answers
// what a test sets, deck 2's like a player in the middle of a song.
class HostilePlayer : public ::testing::Test {
 protected:
  HostilePlayer() : console(on(desktop)) {}

  // Every invariant of the console, after a drag of deck 2's volume and a monitor switch have
  // sent to the card.
  Broken invariantsAfterTheMixer() {
    console.drag(form.Vol2_Regler, 0, 30);
    console.click(form.Monitor1_Panel);
    return brokenInvariants(console, console_test::reachAround(form, PointerMargin));
  }
  void expectNoErrorReport() {
    EXPECT_TRUE(console.host().errorReports().empty())
        << console.host().errorReports().front().message;
  }
  void expectDeck2Unharmed() {
    EXPECT_EQ(form.Zeit_2.caption(), "1:40,00");
    EXPECT_EQ(form.RestZeit_2.caption(), "1:40");
    EXPECT_EQ(form.SongName2.caption(), " Beta ");
  }
  bool lit(const ui::Label& lamp) const { return lamp.font().color == palette::Lit; }

  FakeDesktop desktop;
  // The first window added lies on top: deck 1.
  FakeWindow& hostile = desktop.addPlayer("1. Alpha - Winamp");
  FakeWindow& sane = desktop.addPlayer("2. Beta - Winamp", 200, 100000, 1);
  TwoDeckConsole console;
  app::TForm1& form = console.form();
};

struct TimesCase {
  const char* name;
  std::int32_t lengthS;
  std::int32_t positionMs;
  int barWidth;  // after the tick, from 33
  const char* time;
  const char* remaining;
};

class HostileTimes : public HostilePlayer, public ::testing::WithParamInterface<TimesCase> {};

// The bar takes the position as answered and is not limited either way (a negative width shows
// nothing); the remaining time wraps in 32 bits as the length in ms does.
TEST_P(HostileTimes, ShowWhatTheAnswersGive) {
  const TimesCase& c = GetParam();
  hostile.lengthS = c.lengthS;
  hostile.positionMs = c.positionMs;
  form.Zeitleiste11.setWidth(33);
  console.tick(300);

  EXPECT_EQ(form.Zeitleiste11.width(), c.barWidth);
  EXPECT_EQ(form.Zeit_1.caption(), c.time);
  EXPECT_EQ(form.RestZeit_1.caption(), c.remaining);
  expectDeck2Unharmed();
  expectNoErrorReport();
  EXPECT_EQ(invariantsAfterTheMixer(), Broken{});
}

INSTANTIATE_TEST_SUITE_P(
    Answers, HostileTimes,
    ::testing::Values(
        TimesCase{"NegativeLength", -180, 5300, -4, "0:05,30", "-3:-5"},
        TimesCase{"LengthMinusOne", -1, 0, 0, "0:00,00", "0:-1"},
        TimesCase{"LengthIntMin", INT_MIN, 5300, 0, "0:05,30", "0:-5"},
        TimesCase{"LengthIntMax", INT_MAX, 5300, 0, "0:05,30", "0:-6"},
        TimesCase{"FirstLengthPast32BitsInMs", 2'147'484, 5300, 0, "0:05,30", "35791:18"},
        TimesCase{"PositionMinusTwo", 180, -2, 0, "0:00,00", "3:00"},
        TimesCase{"PositionIntMin", 180, INT_MIN, -1'443'586, "-35791:23,65", "-35788:-23"},
        TimesCase{"PositionIntMax", 180, INT_MAX, 1'443'586, "35791:23,65", "-35788:-23"},
        TimesCase{"PositionPastTheLength", 180, 400'000, 269, "6:40,00", "-3:-40"},
        TimesCase{"BothIntMin", INT_MIN, INT_MIN, 0, "-35791:23,65", "-35791:-23"}),
    CaseName());

struct PlayStateCase {
  const char* name;
  std::int32_t state;
  bool playing;  // the play lamp lit, the paused flag 0
  bool paused;   // the paused flag 1, the blinking on
};

class HostilePlayStates : public HostilePlayer,
                          public ::testing::WithParamInterface<PlayStateCase> {};

// Only 1 and 3 mean anything, compared whole: no byte or bit of another answer counts.
TEST_P(HostilePlayStates, OnlyOneAndThreeMeanAnything) {
  const PlayStateCase& c = GetParam();
  hostile.playState = c.state;
  sane.playState = 0;
  console.tick(300);

  EXPECT_EQ(lit(form.Play_1), c.playing);
  EXPECT_EQ(form.Pause_button1.tag(), c.paused ? 1 : 0);
  EXPECT_EQ(form.Pause_blinken.enabled(), c.paused);
  expectNoErrorReport();
  EXPECT_EQ(invariantsAfterTheMixer(), Broken{});
}

INSTANTIATE_TEST_SUITE_P(
    States, HostilePlayStates,
    ::testing::Values(PlayStateCase{"Stopped", 0, false, false},
                      PlayStateCase{"Playing", 1, true, false},
                      PlayStateCase{"Paused", 3, false, true},
                      PlayStateCase{"Two", 2, false, false}, PlayStateCase{"Four", 4, false, false},
                      PlayStateCase{"MinusOne", -1, false, false},
                      PlayStateCase{"MinusThree", -3, false, false},
                      PlayStateCase{"OneInTheSecondByteToo", 0x101, false, false},
                      PlayStateCase{"ThreeInTheHighHalfToo", 0x10003, false, false},
                      PlayStateCase{"IntMin", INT_MIN, false, false},
                      PlayStateCase{"IntMax", INT_MAX, false, false}),
    CaseName());

struct BarCase {
  const char* name;
  std::int32_t lengthS;
  const char* hint;          // at the bar's middle, x = 60 of 121
  std::uint32_t jumpWParam;  // the jump a click there sends
};

class HostileBarLengths : public HostilePlayer, public ::testing::WithParamInterface<BarCase> {};

// The time under the pointer is x / 121 of the length: a length no song has gives a time past
// 32 bits, held at the 32-bit ends, so the hint and the jump show what they can instead of an
// error report at every move over the bar.
TEST_P(HostileBarLengths, HintAndJumpShowWhatTheyCan) {
  const BarCase& c = GetParam();
  hostile.lengthS = c.lengthS;
  console.tick(100);
  desktop.messages.clear();

  console.click(form.Zeitleiste01);

  EXPECT_EQ(form.Zeitleiste01.hint(), c.hint);
  EXPECT_EQ(desktop.messages.back(),
            (Message{hostile.handle, player::UserMessage, c.jumpWParam, 106}));
  expectNoErrorReport();
  EXPECT_EQ(invariantsAfterTheMixer(), Broken{});
}

INSTANTIATE_TEST_SUITE_P(Lengths, HostileBarLengths,
                         ::testing::Values(
                             // 60 / 121 × 180000 = 89256.198...
                             BarCase{"ASong", 180, "1:29", 89256},
                             BarCase{"NegativeLength", -180, "-1:-29",
                                     static_cast<std::uint32_t>(-89256)},
                             BarCase{"TimePast32Bits", 100'000'000, "35791:23", INT_MAX},
                             BarCase{"LengthIntMax", INT_MAX, "35791:23", INT_MAX},
                             BarCase{"LengthIntMin", INT_MIN, "-35791:-23", 0x80000000u}),
                         CaseName());

struct TitleCase {
  const char* name;
  std::string title;
  bool unterminated;
  std::string key;
};

class HostileTitles : public HostilePlayer, public ::testing::WithParamInterface<TitleCase> {};

// The key comes from the title as read, at most 39 characters up to the first zero; SAVE stores
// it and the next change to it recalls it, whatever its characters.
TEST_P(HostileTitles, GiveTheirKeyWhichSaveStoresAndTheNextChangeRecalls) {
  const TitleCase& c = GetParam();
  hostile.title = c.title;
  hostile.unterminatedTitle = c.unterminated;
  console.tick(100);
  EXPECT_EQ(form.SongName1.caption(), c.key);
  EXPECT_EQ(form.LOCK_Label1.tag(), 0);

  form.BPM_Counter1.setCaption("128,500");
  console.click(form.Save1);
  hostile.title = "3. Gamma - Winamp";
  console.tick(100);
  form.BPM_Counter1.setCaption("100,000");
  hostile.title = c.title;
  console.tick(100);

  const bool recalled = !c.key.empty();
  EXPECT_EQ(form.LOCK_Label1.tag(), recalled ? 1 : 0);
  EXPECT_EQ(form.BPM_Counter1.caption(), recalled ? "128,500" : "100,000");
  const std::optional<std::vector<std::uint8_t>> songs = console.songFileBytes();
  ASSERT_TRUE(songs.has_value());
  ASSERT_EQ(songs->size(), library::RecordSize);
  EXPECT_EQ(library::titleOf(*reinterpret_cast<const library::RecordBytes*>(songs->data())), c.key);
  expectNoErrorReport();
  expectDeck2Unharmed();
  EXPECT_EQ(invariantsAfterTheMixer(), Broken{});
}

// A title of exactly 40 characters, and a run of 60.
const std::string Forty = "9." + std::string(38, 'A');
const std::string Sixty(60, 'B');

INSTANTIATE_TEST_SUITE_P(
    Titles, HostileTitles,
    ::testing::Values(
        TitleCase{"SixtyCharactersWithoutTheirZero", "1." + Sixty, true, std::string(37, 'B')},
        TitleCase{"FortyCharactersWithoutTheirZero", Forty, true, std::string(37, 'A')},
        TitleCase{"ThirtyNineCharacters", "1." + std::string(37, 'C'), true, std::string(37, 'C')},
        TitleCase{"CutInsideTheKey", "7. " + Sixty + " - Winamp", false,
                  " " + std::string(36, 'B')},
        TitleCase{"NoDot", "Winamp", false, ""},
        TitleCase{"NoDotButADash", "Alpha - Winamp", false, ""},
        TitleCase{"OnlyADot", ".", false, ""}, TitleCase{"NoDash", "1. Alpha", false, " Alpha"},
        TitleCase{"DashRightAfterTheDot", "1.- Winamp", false, ""},
        TitleCase{"AZeroInside", std::string("1. Al\0pha - Winamp", 18), false, " Al"},
        TitleCase{"CharactersWindows1252LeavesOut", "1. \x81\x8D\x8F\x90\x9D - Winamp", false,
                  " \x81\x8D\x8F\x90\x9D "},
        TitleCase{"HighAndControlCharacters", "1.\xFF\t\r\n\x01\x7F-", false,
                  "\xFF\t\r\n\x01\x7F"}),
    CaseName());

struct ClosingCase {
  const char* name;
  // Of the first tick: the title read, then the answers to length, position, playing, paused.
  int callsBeforeClosing;
  const char* time;
  const char* remaining;
  int barWidth;
  const char* songName;
  int paused;
};

class ClosingPlayer : public HostilePlayer, public ::testing::WithParamInterface<ClosingCase> {};

// Each request after the close reads as a missing player's; from the next tick the deck shows a
// missing player, keeping its bar and its flags, and nothing is searched for again.
TEST_P(ClosingPlayer, ReadsAsMissingFromTheRequestAfterTheClose) {
  const ClosingCase& c = GetParam();
  hostile.lengthS = 180;
  hostile.positionMs = 5300;
  hostile.playState = 3;
  hostile.callsBeforeClosing = c.callsBeforeClosing;
  const platform::WindowHandle gone = hostile.handle;
  form.Zeitleiste11.setWidth(33);

  console.tick(100);
  ASSERT_FALSE(form.Scan.visible());
  EXPECT_EQ(form.Zeit_1.caption(), c.time);
  EXPECT_EQ(form.RestZeit_1.caption(), c.remaining);
  EXPECT_EQ(form.Zeitleiste11.width(), c.barWidth);
  EXPECT_EQ(form.SongName1.caption(), c.songName);
  EXPECT_EQ(form.Pause_button1.tag(), c.paused);

  desktop.searchedClasses.clear();
  console.tick(300);
  EXPECT_EQ(console.state().PlayerWindow1, gone);
  EXPECT_TRUE(desktop.searchedClasses.empty());
  EXPECT_EQ(form.Zeit_1.caption(), "0:00,00");
  EXPECT_EQ(form.RestZeit_1.caption(), "0:00");
  EXPECT_EQ(form.Zeitleiste11.width(), c.barWidth);
  EXPECT_EQ(form.SongName1.caption(), "");
  EXPECT_EQ(form.LOCK_Label1.tag(), 0);
  EXPECT_EQ(form.Pause_button1.tag(), c.paused);
  expectDeck2Unharmed();
  expectNoErrorReport();
  EXPECT_EQ(invariantsAfterTheMixer(), Broken{});
}

INSTANTIATE_TEST_SUITE_P(
    Moments, ClosingPlayer,
    ::testing::Values(ClosingCase{"AfterTheTitle", 1, "0:00,00", "0:00", 33, " Alpha ", 0},
                      ClosingCase{"AfterTheLength", 2, "0:00,00", "3:00", 0, " Alpha ", 0},
                      ClosingCase{"AfterThePosition", 3, "0:05,30", "2:54", 4, " Alpha ", 0},
                      // Paused is asked after playing, each its own request.
                      ClosingCase{"AfterThePlayingQuery", 4, "0:05,30", "2:54", 4, " Alpha ", 0},
                      ClosingCase{"AfterThePausedQuery", 5, "0:05,30", "2:54", 4, " Alpha ", 1}),
    CaseName());

// Skip sends next song, the pause toggle and a jump to 0: a player gone after the first of
// them hears nothing more, while the controls change as they always do.
TEST_F(HostilePlayer, AWindowClosingInsideSkipLeavesTheDeckPausedAtCueZero) {
  console.tick(100);
  form.CuePoint1.setTag(4000);
  hostile.callsBeforeClosing = 1;
  console.click(form.Skip_fw1);

  EXPECT_EQ(form.CuePoint1.tag(), 0);
  EXPECT_EQ(form.CuePoint1.caption(), "0:00,00");
  EXPECT_EQ(form.Pause_button1.tag(), 1);
  EXPECT_TRUE(form.Pause_blinken.enabled());
  console.tick(300);
  EXPECT_EQ(form.SongName1.caption(), "");
  expectNoErrorReport();
  EXPECT_EQ(invariantsAfterTheMixer(), Broken{});
}

// The search reads the second window's class, finds it a player and stores it; a player that
// closes right then is a missing deck 2 for good.
TEST_F(HostilePlayer, AWindowClosingRightAfterTheSearchFoundItStaysDeck2) {
  const platform::WindowHandle gone = sane.handle;
  sane.callsBeforeClosing = 1;
  console.tick(300);
  EXPECT_FALSE(form.Scan.visible());
  EXPECT_EQ(console.state().PlayerWindow2, gone);
  EXPECT_EQ(form.Zeit_2.caption(), "0:00,00");
  EXPECT_EQ(form.SongName2.caption(), "");
  EXPECT_EQ(form.SongName1.caption(), " Alpha ");
  expectNoErrorReport();
  EXPECT_EQ(invariantsAfterTheMixer(), Broken{});
}

// SAVE asks the length once: a length no song has is stored as the player answers it, and a
// player that hangs is saved from the length it gives once it answers again.
TEST_F(HostilePlayer, SaveStoresTheLengthAsAnsweredAlsoAfterAStall) {
  hostile.lengthS = INT_MIN;
  console.tick(100);
  console.click(form.Save1);
  hostile.hung = true;
  hostile.title = "4. Delta - Winamp";
  console.tick(100);
  ASSERT_EQ(form.SongName1.caption(), " Delta ");
  console.click(form.Save1);
  console.tick(100);
  ASSERT_EQ(console.songFileBytes()->size(), library::RecordSize);
  hostile.lengthS = 245;
  hostile.hung = false;
  console.tick(100);

  const std::optional<std::vector<std::uint8_t>> songs = console.songFileBytes();
  ASSERT_TRUE(songs.has_value());
  ASSERT_EQ(songs->size(), 2 * library::RecordSize);
  library::RecordBytes alpha;
  library::RecordBytes delta;
  std::copy_n(songs->begin(), library::RecordSize, alpha.begin());
  std::copy_n(songs->begin() + library::RecordSize, library::RecordSize, delta.begin());
  EXPECT_EQ(library::decodeRecord(alpha).titleText(), " Alpha ");
  EXPECT_EQ(library::decodeRecord(alpha).length, INT_MIN);
  EXPECT_EQ(library::decodeRecord(delta).titleText(), " Delta ");
  EXPECT_EQ(library::decodeRecord(delta).length, 245);
  EXPECT_EQ(form.LOCK_Label1.tag(), 1);
  expectNoErrorReport();
  EXPECT_EQ(invariantsAfterTheMixer(), Broken{});
}

// A simulated player that hangs for fifteen ticks while the crossfader is dragged to and fro:
// nothing waits for it, the card follows every move, its deck keeps what it showed, and its
// times come back once it answers again.
TEST(HungPlayer, AHangOfManyTicksLeavesTheMixerAndTheCardWhole) {
  TwoDeckConsole console;
  app::TForm1& form = console.form();
  const ui::Rect reach = console_test::reachAround(form, PointerMargin);
  console.tick(100);
  console.click(form.PlayButton1);
  const std::string song = form.SongName1.caption();
  sim::Studio& studio = console.studio();
  constexpr int Ticks = 15;
  // Half a tick more than fifteen, so that the fifteenth tick still finds it hung.
  studio.player(1).hang(Ticks * 100 + 50);
  const std::string remaining = form.RestZeit_1.caption();

  for (int tick = 0; tick < Ticks; ++tick) {
    console.drag(form.Crossfade_Regler, tick % 2 == 0 ? -30 : 20, 0);
    console.tick(100);
    EXPECT_EQ(brokenInvariants(console, reach), Broken{}) << "tick " << tick;
    EXPECT_EQ(form.RestZeit_1.caption(), remaining) << "tick " << tick;
    EXPECT_EQ(form.SongName1.caption(), song) << "tick " << tick;
  }
  console.tick(200);
  ASSERT_FALSE(studio.player(1).hung());
  EXPECT_EQ(form.Zeit_1.caption(),
            player::FormatTime(studio.player(1).reportedPosition(), true, ','));
  EXPECT_GT(studio.player(1).reportedPosition(), 1500);
  EXPECT_TRUE(console.host().errorReports().empty());
}

}  // namespace
}  // namespace player_test
