// The host's small services: timer waits, the recorded error report, tooltip placement.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "sdl/clock.h"
#include "sdl/error_report.h"
#include "sdl/input_log.h"
#include "sdl/tooltip_window.h"

namespace sdl {
namespace {

// Checks the small helpers around the host's loop by calling them directly; apart from the clock,
// which is read live, their inputs are fixed. The reporter and the input log write to a scratch
// file that the RecordedReport fixture names and deletes: a test writes through the object, reads
// the whole file back and compares the text. The wait time and the tooltip's place are plain
// calculations, checked against listed results.
TEST(WaitTimeout, WaitsUntilTheDeadlineRoundedUp) {
  // The largest deadline stands for no deadline and gives -1. Fractions round up, because rounding
  // down would end the wait too early: at 99.2 the remaining 0.8 ms become 1. A deadline already
  // passed gives 0, so it can't be mistaken for -1, and one too far off for an int is clamped.
  constexpr std::int64_t None = std::numeric_limits<std::int64_t>::max();
  const struct {
    std::int64_t deadline;
    double now;
    int expected;
  } cases[] = {
      {None, 0.0, -1},
      {100, 0.0, 100},
      {100, 0.5, 100},
      {100, 99.2, 1},
      {100, 100.0, 0},
      {100, 130.7, 0},
      {5'000'000'000'000, 0.0, std::numeric_limits<int>::max()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(waitTimeoutMs(c.deadline, c.now), c.expected) << c.deadline << " at " << c.now;
  }
}

TEST(Clock, RunsForwardInWholeMilliseconds) {
  Clock clock;
  const std::int64_t first = clock.nowMs();
  const double precise = clock.preciseNowMs();
  EXPECT_GE(first, 0);
  // The precise time is read second, yet it would fall below the first reading if whole
  // milliseconds were rounded up.
  EXPECT_GE(precise, static_cast<double>(first));
  EXPECT_GE(clock.nowMs(), first);
}

class RecordedReport : public testing::Test {
 protected:
  void TearDown() override { std::filesystem::remove(file_); }
  std::string readFile() const {
    std::ifstream in(file_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The process id keeps test processes that run at the same time out of each other's file.
  std::filesystem::path file_ = std::filesystem::temp_directory_path() /
                                ("corvane_reports_" + std::to_string(::getpid()) + ".txt");
};

TEST_F(RecordedReport, GoesToStderrAndIsAppendedToTheFile) {
  // The temporary stream closes at the end of this statement, so the line is in the file before
  // the reporter appends to it.
  std::ofstream(file_) << "earlier line\n";
  const ErrorReporter reporter = ErrorReporter::recording(file_.string());
  ASSERT_TRUE(reporter.records());
  testing::internal::CaptureStderr();
  reporter.report(nullptr, "Corvane", "'abc' is not a valid floating point value");
  // The literal is split because a hex escape takes in the hex digits that follow it, and "e" is
  // one.
  reporter.report(nullptr, "Corvane",
                  "Gr\xFC\xDF"
                  "e");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "error report: Corvane: 'abc' is not a valid floating point value\n"
            "error report: Corvane: Gr\xC3\xBC\xC3\x9F"
            "e\n");
  EXPECT_EQ(readFile(),
            "earlier line\n"
            "error report: Corvane: 'abc' is not a valid floating point value\n"
            "error report: Corvane: Gr\xC3\xBC\xC3\x9F"
            "e\n");
}

// The console's texts are Windows-1252, the paths the system names UTF-8: a message may hold
// both, and neither may turn into mojibake.
TEST(ReportText, ConvertsOnlyWhatIsWindows1252) {
  // Valid UTF-8 sequences pass through and other high bytes are converted singly. In the last case
  // E2 82 lacks its third byte, so E2 becomes C3 A2 and 82 becomes E2 80 9A.
  const struct {
    const char* what;
    const char* text;
    const char* utf8;
  } cases[] = {
      {"ASCII", "I/O error 13", "I/O error 13"},
      {"a Windows-1252 title", "Caf\xE9 \x80 \x96", "Caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x93"},
      {"a UTF-8 path", "cannot open /home/M\xC3\xBCsik/Songs.CVN",
       "cannot open /home/M\xC3\xBCsik/Songs.CVN"},
      {"both", "/M\xC3\xBCsik: Caf\xE9", "/M\xC3\xBCsik: Caf\xC3\xA9"},
      {"a sequence cut short", "\xE2\x82", "\xC3\xA2\xE2\x80\x9A"},
  };
  for (const auto& c : cases) EXPECT_EQ(sdl::reportText(c.text), c.utf8) << c.what;
}

TEST_F(RecordedReport, TheEnvironmentChoosesTheMode) {
  ::setenv("CORVANE_TEST_MODE", "1", 1);
  ::setenv("CORVANE_REPORT_FILE", file_.c_str(), 1);
  const ErrorReporter recording = ErrorReporter::fromEnvironment();
  ::setenv("CORVANE_TEST_MODE", "0", 1);
  const ErrorReporter boxed = ErrorReporter::fromEnvironment();
  ::unsetenv("CORVANE_TEST_MODE");
  ::unsetenv("CORVANE_REPORT_FILE");
  EXPECT_TRUE(recording.records());
  EXPECT_FALSE(boxed.records());
  testing::internal::CaptureStderr();
  // The variables are unset by now, so the reporter must have kept the path it found when it was
  // created.
  recording.report(nullptr, "Corvane", "I/O error 13");
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(readFile(), "error report: Corvane: I/O error 13\n");
}

TEST(TooltipPlace, BelowThePointerAndInsideTheScreen) {
  const ui::Rect screen{0, 0, 1280, 1024};
  const ui::Point size{120, 18};
  EXPECT_EQ(placeTooltip({400, 300}, size, screen), (ui::Point{400, 320}));
  EXPECT_EQ(placeTooltip({1250, 300}, size, screen), (ui::Point{1160, 320})) << "right edge";
  // Below the pointer the tooltip would end at 1015 + 20 + 18 = 1053, past 1024, so it goes above:
  // 1015 - 18 = 997.
  EXPECT_EQ(placeTooltip({400, 1015}, size, screen), (ui::Point{400, 997}))
      << "above at the bottom";
  EXPECT_EQ(placeTooltip({-30, 10}, size, screen), (ui::Point{0, 30})) << "left edge";
  EXPECT_EQ(placeTooltip({10, 10}, size, {100, 50, 1180, 974}), (ui::Point{100, 50}))
      << "a screen that does not start at 0";
}

TEST_F(RecordedReport, TheInputLogWritesOneLinePerCall) {
  {
    // The inner block destroys the log before the file is read back.
    InputLog log(file_.string());
    log.mouseButton(true, "Form1", ui::MouseButton::Left, ui::Shift::Left | ui::Shift::Double,
                    {295, 288});
    log.mouseMove("Form1", ui::Shift::Left, {623, -40});
    log.mouseButton(false, "Form1", ui::MouseButton::Right, {}, {1, 2});
    // The flags come out in the log's own order, Shift|Alt|Ctrl, however they were combined here.
    log.keyDown("Form1", 9, ui::Shift::Ctrl | ui::Shift::Shift | ui::Shift::Alt);
    log.character("Form1", '\xE9');
    log.presented("Form1");
    InputLog off;
    off.keyDown("Form1", 13, {});
  }
  EXPECT_EQ(readFile(),
            "down Form1 left Left|Double 295,288\n"
            "move Form1 Left 623,-40\n"
            "up Form1 right - 1,2\n"
            "key Form1 9 Shift|Alt|Ctrl\n"
            "char Form1 233\n"
            "presented Form1\n");
  EXPECT_EQ(shiftText(ui::Shift::Right | ui::Shift::Middle), "Right|Middle");
}

}  // namespace
}  // namespace sdl
