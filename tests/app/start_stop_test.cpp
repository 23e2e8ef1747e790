// Start-up and shutdown on the simulated studio: the card's start and rest words, the driver
// version caption, the song file check, the three windows and the ways of closing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/numbers.h"
#include "sim/trace.h"
#include "support/console/console_fixture.h"

namespace console_test {
namespace {

using Lines = std::vector<std::string>;

// Builds a simulated two-deck console and compares what it leaves behind: JSON trace lines,
// captions and tags on the form, deck state and what the host recorded. startLines, restLines and
// joined spell out whole traces, so an equality check also fixes the order and rules out extra
// messages. A ConsoleSetup has to be filled in before the console is constructed, because
// construction starts the application unless start is false. After that, ticks and clicks drive
// the console. The parameterised suites run one body over driver versions, ways of closing, dialog
// buttons and decimal separators.
std::string channelLine(int channel, int param, std::uint32_t value) {
  return sim::jsonLine(
      {{"card", "channel"}, {"channel", channel}, {"param", param}, {"value", value}});
}

// Open, the card and version queries, then both decks' start words (level 51, monitoring off).
Lines startLines(std::uint32_t version) {
  // The high byte of a start word is twice the level: 0x66 is 102, or 2 * 51. The version is
  // logged as a signed number, hence the cast: 0xFFFF0000 appears in the trace as -65536.
  return {sim::jsonLine({{"card", "open"}, {"name", "ewsaudio.drv"}}),
          sim::jsonLine({{"card", "query"}, {"msg", 0x42BF}, {"l1", 1}, {"answer", 1}}),
          sim::jsonLine({{"card", "query"},
                         {"msg", 0x42BC},
                         {"l1", 0},
                         {"answer", static_cast<std::int32_t>(version)}}),
          channelLine(0, 0, 0x664080), channelLine(1, 0, 0x664080)};
}

// Both decks' rest words (volume and level 64, monitoring on), normal speed, then the close.
Lines restLines() {
  // Level 64 gives the high byte 0x80 (2 * 64), and the low byte differs from the start word's
  // because monitoring is on. Parameter 4 carries the speed, where 0x10000 stands for a ratio of
  // 1.
  return {channelLine(0, 0, 0x804040), channelLine(1, 0, 0x804040), channelLine(0, 4, 0x10000),
          channelLine(1, 4, 0x10000), sim::jsonLine({{"card", "close"}})};
}

// Takes the first list by value, so the caller's own list stays as it was while b is appended.
Lines joined(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(StartUp, SendsExactlyTheTwoStartWordsAndNothingToThePlayers) {
  TwoDeckConsole console;
  // trace() holds the players' lines as well as the card's, so equality with the card lines alone
  // proves that the players were sent nothing.
  EXPECT_EQ(console.trace(), startLines(0x010A0000));
  EXPECT_TRUE(console.host().errorReports().empty());
}

TEST(StartUp, SetsTheStartDeckState) {
  TwoDeckConsole console;
  const deck::DeckState& state = console.state();
  EXPECT_NE(state.DriverHandle, 0u);
  // Agrees with the answer 1 that startLines expects for the first query; without a card no query
  // is sent and the id stays 0.
  EXPECT_EQ(state.DriverCardId, 1);
  EXPECT_EQ(state.DriverVersion, 0x010A0000u);
  EXPECT_EQ(state.PitchRatio1, 0x10000);
  EXPECT_EQ(state.PitchRatio2, 0x10000);
  EXPECT_FALSE(state.MonitorOn1);
  EXPECT_FALSE(state.MonitorOn2);
  EXPECT_EQ(state.XfadeLevel1, 51);
  EXPECT_EQ(state.XfadeLevel2, 51);
  EXPECT_EQ(state.ChannelWord1, 0x664080u);
  EXPECT_EQ(state.ChannelWord2, 0x664080u);
  // The tag packs both levels into two bytes: 51 * 257 = 13107 = 0x3333.
  EXPECT_EQ(console.form().Crossfade_Regler.tag(), 13107);
  EXPECT_EQ(state.HoverControl, nullptr);
  EXPECT_FALSE(console.form().Label1.visible());
}

// Before Form1 is shown: the drag anchors and tap states are -1 from the very start, the
// options dialog has set its defaults, and the crossfader holds the layout's levels 64 and 64.
TEST(StartUp, ValuesThatHoldBeforeTheWindowIsShown) {
  ConsoleSetup setup;
  // Leaves the console built but not started, so the values come from construction alone.
  setup.start = false;
  TwoDeckConsole console(setup);
  const deck::DeckState& state = console.state();
  for (const std::int32_t anchor :
       {state.DragAnchorVol1, state.DragAnchorVol2, state.DragAnchorMonitor, state.DragAnchorMaster,
        state.DragAnchorXfade, state.DragAnchorPitch1, state.DragAnchorPitch2})
    EXPECT_EQ(anchor, -1);
  EXPECT_EQ(console.form().BPM_Counter1.tag(), -1);
  EXPECT_EQ(console.form().BPM_Counter2.tag(), -1);
  // The same defaults appear as texts in the options dialog, where SeparatorTest expects "6" and
  // "1,05" or "1.05".
  EXPECT_EQ(state.PitchRange, 6);
  EXPECT_EQ(state.SpeedFactor, 1.05);
  // 64 * 257 = 16448 = 0x4040, level 64 in both bytes. Starting the console replaces it with
  // 13107.
  EXPECT_EQ(console.form().Crossfade_Regler.tag(), 16448);
  EXPECT_EQ(state.PlayerWindow1, 0u);
  // The card has not even been opened at this point; that belongs to the start.
  EXPECT_TRUE(console.trace().empty());
}

struct VersionCase {
  std::uint32_t version;
  const char* ending;
};

class VersionCaptionTest : public ::testing::TestWithParam<VersionCase> {};

// The top byte is the major number and the next one the minor, both in decimal without padding:
// 0x010A0000 gives "1.10" and 0x02000000 gives "2.0". The low word has no effect, as 0x0105FFFF
// giving "1.5" shows.
TEST_P(VersionCaptionTest, ShowsTheMajorAndMinorBytes) {
  ConsoleSetup setup;
  setup.studio.cardVersion = GetParam().version;
  TwoDeckConsole console(setup);
  EXPECT_EQ(console.form().Label1.caption(),
            std::string("EWS-Driver Version : ") + GetParam().ending);
  EXPECT_EQ(console.cardTrace(), startLines(GetParam().version));
}

INSTANTIATE_TEST_SUITE_P(Versions, VersionCaptionTest,
                         ::testing::Values(VersionCase{0x010A0000, "1.10"},
                                           VersionCase{0x02000000, "2.0"},
                                           VersionCase{0x0105FFFF, "1.5"},
                                           VersionCase{0xFFFF0000, "255.255"},
                                           VersionCase{0x00000000, "0.0"}));

// A missing card is no error for the user: the window appears, nothing is reported and the version
// reads as 0.0.
TEST(StartUp, WithoutACardStartsSilently) {
  ConsoleSetup setup;
  setup.studio.cardPresent = false;
  TwoDeckConsole console(setup);
  EXPECT_EQ(console.form().Label1.caption(), "EWS-Driver Version : 0.0");
  EXPECT_EQ(console.state().DriverHandle, 0u);
  EXPECT_EQ(console.state().DriverCardId, 0);
  EXPECT_TRUE(console.host().errorReports().empty());
  EXPECT_TRUE(console.form().visible());
  // A failed open is logged with ok set to false, a field the successful open line does not have.
  // No query or channel word may follow it.
  EXPECT_EQ(console.cardTrace(),
            Lines{sim::jsonLine(
                {{"card", "open"}, {"name", "ewsaudio.drv"}, {"ok", sim::TraceFlag{false}}})});
  console.click(console.form().Exit_Panel);
  // Closing must not send rest words or a close to a driver that was never opened, so the failed
  // open remains the single card line.
  EXPECT_EQ(console.cardTrace().size(), 1u);
  EXPECT_EQ(console.studio().drivers().strayCalls(), 0);
}

struct CloseCase {
  const char* name;
  std::function<void(TwoDeckConsole&)> close;
};

class CloseTest : public ::testing::TestWithParam<CloseCase> {};

// EXIT, the close box and the system menu's Close (which the host reports as the close box)
// all run Form_Ende: four channel messages, then the driver is closed; the players hear nothing.
TEST_P(CloseTest, PutsTheCardToRestAndEnds) {
  TwoDeckConsole console;
  // Lets the status poll run, which first fires at 100, so the exact trace below also shows that
  // polling sends nothing.
  console.tick(300);
  GetParam().close(console);
  EXPECT_EQ(console.trace(), joined(startLines(0x010A0000), restLines()));
  EXPECT_FALSE(console.form().visible());
  EXPECT_TRUE(console.application().quitRequested());
  // A closing path that ran through the shutdown twice would show up here as a second quit call.
  EXPECT_EQ(console.host().quitCalls(), 1);
  EXPECT_FALSE(console.studio().card().isOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CloseTest,
    ::testing::Values(CloseCase{"ExitPanel",
                                [](TwoDeckConsole& c) { c.click(c.form().Exit_Panel); }},
                      CloseCase{"CloseBox", [](TwoDeckConsole& c) { c.closeBox(); }}),
    CaseName());

// A plain TEST can share the suite name because the parameterised cases are registered under the
// prefix Ways.
TEST(CloseTest, ARightPressOnExitDoesNotClose) {
  TwoDeckConsole console;
  console.rightPress(console.form().Exit_Panel);
  EXPECT_TRUE(console.form().visible());
  EXPECT_EQ(console.trace(), startLines(0x010A0000));
}

TEST(SongFileCheck, AMissingSongFileIsCreatedEmpty) {
  TwoDeckConsole console;
  // An empty vector means a file of zero bytes: the start creates the file but writes no content
  // into it.
  EXPECT_EQ(console.songFileBytes(), std::vector<std::uint8_t>{});
}

TEST(SongFileCheck, AnExistingSongFileIsKeptByteForByte) {
  // 129 bytes whose values do not repeat, because 37 is odd and the sum wraps at 256. Byte 83 is a
  // line feed and byte 90 a carriage return, so a rewrite in text mode, a shift or a cut would
  // show.
  std::vector<std::uint8_t> bytes(2 * 61 + 7);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
  ConsoleSetup setup;
  setup.songFile = bytes;
  TwoDeckConsole console(setup);
  EXPECT_EQ(console.songFileBytes(), bytes);
  EXPECT_TRUE(console.host().errorReports().empty());
}

// The report comes after the start words, and the window stays shown.
TEST(SongFileCheck, ASongFileThatCannotBeCreatedGivesTheIoErrorReport) {
  ConsoleSetup setup;
  setup.songFileBlocked = true;
  TwoDeckConsole console(setup);
  // Has to be an ASSERT: the next lines index the first report, which must exist.
  ASSERT_EQ(console.host().errorReports().size(), 1u);
  EXPECT_EQ(console.host().errorReports()[0].caption, "Corvane");
  EXPECT_EQ(console.host().errorReports()[0].message,
            "cannot open " + std::filesystem::canonical(console.songFilePath()).string() +
                ": Is a directory (21)");
  EXPECT_TRUE(console.form().visible());
  EXPECT_EQ(console.trace(), startLines(0x010A0000));
}

// The panel and the dialog are reached through functions because they exist only once a test has
// built its console. The lambdas spell out their reference return types; a deduced type would drop
// the reference and no longer fit these pointers.
struct DialogCase {
  const char* name;
  ui::Panel& (*panel)(app::TForm1&);
  ui::Form& (*dialog)(app::Console&);
};

class DialogButtonTest : public ::testing::TestWithParam<DialogCase> {};

// Not modal: Form1 stays usable; a second click brings the open window to the front.
TEST_P(DialogButtonTest, ShowsTheWindowAndThenBringsItToTheFront) {
  TwoDeckConsole console;
  // The dialog can be fetched before the first click because the start creates it hidden; the
  // click only shows it.
  ui::Form& dialog = GetParam().dialog(console.console());
  ASSERT_FALSE(dialog.visible());
  console.click(GetParam().panel(console.form()));
  EXPECT_TRUE(dialog.visible());
  console.tick(600);  // no double click
  console.click(GetParam().panel(console.form()));
  // The second click must not show the dialog again: one entry in the shown list, then one in the
  // brought-to-front list.
  EXPECT_EQ(
      std::count(console.host().shownForms().begin(), console.host().shownForms().end(), &dialog),
      1);
  EXPECT_EQ(console.host().broughtToFront(), std::vector<ui::Form*>{&dialog});
  // Exit is clicked while the dialog is still open, which would fail if the dialog were modal.
  console.click(console.form().Exit_Panel);
  EXPECT_FALSE(console.form().visible());
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, DialogButtonTest,
    ::testing::Values(DialogCase{"Info", [](app::TForm1& f) -> ui::Panel& { return f.Info_Panel; },
                                 [](app::Console& c) -> ui::Form& { return c.info(); }},
                      DialogCase{"Options",
                                 [](app::TForm1& f) -> ui::Panel& { return f.Options_Panel; },
                                 [](app::Console& c) -> ui::Form& { return c.optionen(); }}),
    CaseName());

// The order of creation is part of the check, with Form1 as the main form. The two dialogs exist
// from the start, yet Form1 is the one form shown.
TEST(StartUp, CreatesForm1ThenInfoThenOptionen) {
  TwoDeckConsole console;
  const std::vector<ui::Form*>& forms = console.application().forms();
  ASSERT_EQ(forms.size(), 3u);
  EXPECT_EQ(forms[0], &console.form());
  EXPECT_EQ(forms[1], &console.console().info());
  EXPECT_EQ(forms[2], &console.console().optionen());
  EXPECT_EQ(console.application().mainForm(), &console.form());
  EXPECT_EQ(console.host().shownForms(), std::vector<ui::Form*>{&console.form()});
}

class SeparatorTest : public ::testing::TestWithParam<char> {};

// The start texts that hold numbers read back as numbers with the locale's separator.
TEST_P(SeparatorTest, StartTextsUseTheLocalesDecimalSeparator) {
  const char separator = GetParam();
  ConsoleSetup setup;
  setup.decimalSeparator = separator;
  TwoDeckConsole console(setup);
  app::TForm1& form = console.form();
  const std::string sep(1, separator);
  EXPECT_EQ(form.D1_Pitch_value.caption(), "0" + sep + "00");
  EXPECT_EQ(form.D2_Pitch_value.caption(), "0" + sep + "00");
  EXPECT_EQ(form.BPM_Counter1.caption(), "100" + sep + "000");
  EXPECT_EQ(form.BPM_Counter2.caption(), "100" + sep + "000");
  // Reads the caption back with the same separator: "100,000" is one hundred with a comma, not one
  // hundred thousand.
  EXPECT_EQ(base::parseNumber(form.BPM_Counter1.caption(), separator), 100);
  EXPECT_EQ(form.Zeit_1.caption(), "0:00" + sep + "00");
  EXPECT_EQ(form.CuePoint2.caption(), "0:00" + sep + "00");
  EXPECT_EQ(console.console().optionen().Edit1.caption(), "6");
  EXPECT_EQ(console.console().optionen().Edit2.caption(), "1" + sep + "05");
  // parseNumber returns extended precision, in which 1.05 differs from the double 1.05, so the
  // result is narrowed before comparing.
  EXPECT_EQ(static_cast<double>(
                base::parseNumber(console.console().optionen().Edit2.caption(), separator)),
            1.05);
}

INSTANTIATE_TEST_SUITE_P(Locales, SeparatorTest, ::testing::Values(',', '.'));

// The status poll runs from the start: its first tick finds both players and hides Scan.
TEST(StartUp, TheStatusPollRunsFromTheStart) {
  TwoDeckConsole console;
  EXPECT_TRUE(console.form().Scan.visible());
  // Stops one step short of the first poll at 100, so the next single step pins the interval
  // exactly.
  console.tick(99);
  EXPECT_TRUE(console.form().Scan.visible());
  console.tick(1);
  EXPECT_FALSE(console.form().Scan.visible());
  EXPECT_EQ(console.state().PlayerWindow1, console.studio().playerWindow(1));
  EXPECT_EQ(console.state().PlayerWindow2, console.studio().playerWindow(2));
  EXPECT_FALSE(console.form().Pause_blinken.enabled());
}

}  // namespace
}  // namespace console_test
