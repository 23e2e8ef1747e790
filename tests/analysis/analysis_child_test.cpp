// The analysis in a child process: the program's lines read back, a child that crashes, hangs,
// cannot start or is stopped ends with no tempo and says why, and the real analysis program
// gives the tempo it finds in the process.
#include "analysis/analysis_child.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <thread>

#include "analysis/analysis_lines.h"
#include "posix/temp_folder.h"
#include "support/case_name.h"

namespace {

using analysis::Analysis;
using analysis::AnalysisReader;

// Feeds one reader line by line, each without its newline, and the reader gathers the result
// across them. The analysis is taken at the end without asking whether the reader is done.
Analysis readBack(const std::string& lines) {
  AnalysisReader reader;
  std::istringstream in(lines);
  for (std::string line; std::getline(in, line);) reader.read(line);
  return reader.analysis();
}

TEST(AnalysisLines, ReadBackAsWritten) {
  // A long fraction, a failure without a tempo, and a tempo with sections. They are compared for
  // equality, so the text must carry the fraction in full: default stream output would give
  // 123.499 and fail.
  for (const Analysis& analysis :
       {Analysis{123.49876543210123, "", {}}, Analysis{std::nullopt, "no beat", {}},
        Analysis{126.01, "", {{0, 126.01}, {61.25, 128}}}}) {
    EXPECT_EQ(readBack(analysis::AnalysisLines(analysis)), analysis)
        << analysis::AnalysisLines(analysis);
  }
  // An unknown line and a section without numbers are passed over, and the tempo between them
  // still counts.
  EXPECT_EQ(readBack("length 60\nsomething new 1 2\ntempo 120.5\nsection x\n"),
            (Analysis{120.5, "", {}}));
  AnalysisReader reader;
  // The length still reads as 182.5 without the line's last character, and a length alone is not
  // yet a result.
  reader.read(analysis::LengthLine(182.5).substr(0, analysis::LengthLine(182.5).size() - 1));
  EXPECT_EQ(reader.length(), 182.5);
  EXPECT_FALSE(reader.done());
  // A number with a letter behind it is no result: it must not pass as a tempo of 12.
  reader.read("tempo 12x");
  EXPECT_FALSE(reader.done());
}

// A stand-in for the analysis program: a shell script in the folder.
std::string standIn(const posix_test::TempFolder& folder, const std::string& body) {
  const std::string path = folder / "stand-in";
  // The temporary stream closes at the end of this statement, so the script is complete and no
  // longer open for writing when it is run. It is created without execute permission, hence the
  // chmod.
  std::ofstream(path) << "#!/bin/sh\n" << body << '\n';
  ::chmod(path.c_str(), 0700);
  return path;
}

struct ChildCase {
  const char* name;
  const char* script;  // what the stand-in does
  const char* failure;
};

// The failure is compared whole, so the wording, the signal's name and the seconds in it all
// count.
class ChildEnding : public ::testing::TestWithParam<ChildCase> {};

TEST_P(ChildEnding, GivesNoTempoAndSaysWhy) {
  const posix_test::TempFolder folder;
  std::ofstream(folder / "track.wav") << "RIFF";
  const analysis::ChildOptions options{standIn(folder, GetParam().script), false, 0.3};
  const Analysis analysis = analysis::AnalyseInChild(folder / "track.wav", options, {});
  EXPECT_FALSE(analysis.bpm);
  EXPECT_EQ(analysis.failure, GetParam().failure);
}

// The limit is the 0.3 s of the options plus a thirtieth of the length the child reports: 3 s of
// track add 0.1, giving 0.4. With exec the sleep takes the shell's place, so the hanging process
// is the child itself. Closing the output is not taken as the end, and a clean exit without a
// result is still a failure.
INSTANTIATE_TEST_SUITE_P(
    Children, ChildEnding,
    ::testing::Values(ChildCase{"Crashes", "kill -SEGV $$",
                                "the analysis ended on signal 11 (Segmentation fault)"},
                      ChildCase{"Hangs", "exec sleep 60",
                                "the analysis did not finish within 0.3 s"},
                      ChildCase{"HangsAfterItsLength", "echo length 3; exec sleep 60",
                                "the analysis did not finish within 0.4 s"},
                      ChildCase{"ClosesItsOutputAndHangs", "exec >&-; exec sleep 60",
                                "the analysis did not finish within 0.3 s"},
                      ChildCase{"EndsWithoutAResult", "echo length 3; exit 0",
                                "the analysis ended without a result"},
                      ChildCase{"SaysWhy", "echo 'no tempo: not a sound file the decoder knows'",
                                "not a sound file the decoder knows"}),
    test_support::CaseName{});

// A track of three minutes may take 6 s more; the stand-in takes 0.5.
TEST(Child, TakesItsTimeOnALongTrackAndGivesTheTempo) {
  const posix_test::TempFolder folder;
  std::ofstream(folder / "track.wav") << "RIFF";
  // The length has to come before the sleep: 0.5 s is past the plain 0.3 s limit, and only the 180
  // s reported first raise it to 6.3.
  const analysis::ChildOptions options{
      standIn(folder, "echo length 180; sleep 0.5; echo tempo 99; echo section 0 99"), false, 0.3};
  EXPECT_EQ(analysis::AnalyseInChild(folder / "track.wav", options, {}),
            (Analysis{99, "", {{0, 99}}}));
}

TEST(Child, CannotRunAMissingProgramOrReadAMissingTrack) {
  const posix_test::TempFolder folder;
  std::ofstream(folder / "track.wav") << "RIFF";
  EXPECT_EQ(analysis::AnalyseInChild(folder / "track.wav", {folder / "none"}, {}).failure,
            "the analysis program " + folder / "none" + " cannot be run");
  // Track and program are both missing here, and the track is the one reported.
  EXPECT_EQ(analysis::AnalyseInChild(folder / "gone.wav", {folder / "none"}, {}).failure,
            "cannot be read: No such file or directory");
}

TEST(Child, StoppedEndsWithNoTempoAndNoWord) {
  const posix_test::TempFolder folder;
  std::ofstream(folder / "track.wav") << "RIFF";
  std::stop_source stop;
  // The request comes from a second thread because the call below blocks until the child has
  // ended. Declared last, this thread is joined before the stop source and the folder it refers to
  // are destroyed.
  std::jthread stopper([&stop, &folder] {
    // Once the stand-in runs: it leaves a mark first.
    while (!std::filesystem::exists(folder / "started"))
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    stop.request_stop();
  });
  // With a limit of 60 s, time cannot be what ends the child soon after it starts, and a timeout
  // would leave words in the failure.
  const analysis::ChildOptions options{
      standIn(folder, ": > " + folder / "started" + "; exec sleep 60"), false, 60};
  EXPECT_EQ(analysis::AnalyseInChild(folder / "track.wav", options, stop.get_token()),
            (Analysis{std::nullopt, "", {}}));
}

TEST(Child, RunsAtLowPriorityWhenAsked) {
  const posix_test::TempFolder folder;
  std::ofstream(folder / "track.wav") << "RIFF";
  // The script prints its own niceness as the reason for having no tempo, which brings the number
  // back in the failure text.
  const std::string script = standIn(folder, "echo \"no tempo: $(nice)\"");
  const int own = ::getpriority(PRIO_PROCESS, 0);
  // Low priority adds 10 to the niceness of this process, up to the highest, 19: from 0 it gives
  // 10, from 12 it gives 19 and not 22.
  EXPECT_EQ(analysis::AnalyseInChild(folder / "track.wav", {script, true}, {}).failure,
            std::to_string(std::min(own + 10, 19)));
  EXPECT_EQ(analysis::AnalyseInChild(folder / "track.wav", {script, false}, {}).failure,
            std::to_string(own));
}

TEST(Child, TheAnalysisProgramFindsTheTempo) {
  const analysis::ChildOptions options{CORVANE_TEMPO_PROGRAM};
  const Analysis analysis =
      analysis::AnalyseInChild(std::string(CORVANE_TEST_SET) + "/120_plain.flac", options, {});
  ASSERT_TRUE(analysis.bpm) << analysis.failure;
  EXPECT_NEAR(*analysis.bpm, 120, 0.05);
  // The program's own reason comes through the child's output unchanged.
  EXPECT_EQ(
      analysis::AnalyseInChild(std::string(CORVANE_TEST_SET) + "/silence.wav", options, {}).failure,
      "no beat");
}

}  // namespace
