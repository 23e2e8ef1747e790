// The mapping file on disk: what is not a regular file of a mapping's size is refused by name as
// the MIDI mapping before anything is read; the report of bad lines is bounded; learning over a
// link writes the link's target where it lies.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "base/errors.h"
#include "midi/mapping_file.h"
#include "posix/file_system.h"

namespace midi_test {
namespace {

// The tests put a file, a folder, a pipe or a link at one path in a new temporary folder, then let
// a `MappingFile` load it or add to it through the real file system. The odd kinds come from a
// table whose makers fill the path, and the error text is then searched for the expected refusal.
// Two tests load what is allowed: a file of exactly the largest size, and one reached over a link.
// The report test needs no disk and passes its problems straight to `MappingReport`.
class MappingOnDisk : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "mapping_XXXXXX";
    // `mkdtemp` writes the chosen name over the six X at the end, so it needs a string it can
    // change.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    // Resolves links in the temporary folder's own path, so that the link a test makes is the one
    // link on the way.
    folder_ = std::filesystem::canonical(pattern).string();
    path_ = folder_ + "/midi.txt";
  }
  // Removes a link itself and not what it leads to, so the device behind one is left alone.
  void TearDown() override { std::filesystem::remove_all(folder_); }

  static std::string textOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Returns the message of an `IoError`, or "no error" after a load that worked, which matches no
  // refusal. Another kind of exception passes through and fails the test.
  std::string loadError() {
    midi::MappingFile file(files_, path_);
    try {
      file.load();
    } catch (const base::IoError& error) {
      return error.what();
    }
    return "no error";
  }

  posix::FileSystem files_;
  std::string folder_;
  std::string path_;
};

struct OddMapping {
  const char* name;
  // Puts the odd thing at a path where nothing exists yet.
  std::function<void(const std::string& path)> make;
  // A part of the message; the folder in front of it differs from run to run.
  const char* refusal;
};

// Sets the length without writing data, so two gigabytes take next to no disk space. `O_EXCL`
// makes it fail if something is already at the path.
void sparse(const std::string& path, off_t size) {
  const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(out, 0);
  ASSERT_EQ(::ftruncate(out, size), 0);
  ::close(out);
}

// The sizes are shifted as `off_t` because 2 << 30 = 2147483648 does not fit a 32-bit int. The
// limit is 1 << 20 = 1048576, so one byte more is the smallest file refused. Refusal has to come
// before reading: opening a FIFO to read can wait for a writer, and `/dev/zero` has no end. The
// link is refused under its target's name.
const OddMapping OddMappings[] = {
    {"TwoGigabytes", [](const std::string& path) { sparse(path, off_t{2} << 30); },
     ": it holds 2147483648 bytes, and it may hold at most 1048576"},
    {"OneByteTooMany", [](const std::string& path) { sparse(path, (off_t{1} << 20) + 1); },
     ": it holds 1048577 bytes, and it may hold at most 1048576"},
    {"Folder", [](const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0700), 0); },
     ": it is a folder, and only a regular file is read or written as the MIDI mapping"},
    {"Fifo", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
     ": it is a FIFO (named pipe), and only a regular file is read or written as the MIDI "
     "mapping"},
    {"LinkToDevice",
     [](const std::string& path) { ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0); },
     "/dev/zero: it is a device, and only a regular file is read or written as the MIDI mapping"},
};

class OddMappingTest : public MappingOnDisk, public testing::WithParamInterface<OddMapping> {};

TEST_P(OddMappingTest, IsRefusedByNameAsTheMidiMapping) {
  GetParam().make(path_);
  const std::string error = loadError();
  EXPECT_NE(error.find(GetParam().refusal), std::string::npos) << error;
  // The message must name the kind of file that was asked for, not a song.
  EXPECT_EQ(error.find("song file"), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Kinds, OddMappingTest, testing::ValuesIn(OddMappings),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(MappingOnDisk, AMappingOfTheLimitsSizeIsRead) {
  std::string text = "note 1 11 PlayButton1\n";
  // Filled up with empty lines to the exact limit, the largest size accepted; they give no
  // bindings.
  text.resize(midi::MaxMappingBytes, '\n');
  // The unnamed stream is closed at the end of this statement, so all bytes are in the file before
  // it is loaded.
  std::ofstream(path_, std::ios::binary) << text;
  midi::MappingFile file(files_, path_);
  EXPECT_EQ(file.load().bindings.size(), 1u);
}

// Learning writes the file the link leads to, and the link stays a link.
TEST_F(MappingOnDisk, LearningOverALinkWritesItsTargetWhereItLies) {
  const std::string target = folder_ + "/real-mapping.txt";
  std::ofstream(target, std::ios::binary) << "note 1 11 PlayButton1\n";
  ASSERT_EQ(::symlink(target.c_str(), path_.c_str()), 0);
  midi::MappingFile file(files_, path_);
  // Loaded before the add, since the line already in the target has to be kept.
  file.load();
  midi::Binding binding;
  binding.kind = midi::Kind::Control;
  binding.channel = 1;
  binding.number = 7;
  binding.control = "Vol1_Regler";
  // Writes at once; there is no separate save.
  file.add(binding);
  struct stat status {};
  // `lstat` looks at the link itself, where `stat` would follow it and report the target.
  ASSERT_EQ(::lstat(path_.c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode)) << "the link was replaced";
  EXPECT_EQ(textOf(target), "note 1 11 PlayButton1\n" + midi::BindingLine(binding) + "\n");
}

// Thirty bad lines, one of them long: the first twenty, each at most a line's length, then how
// many more.
TEST(MappingReport, ShowsTheFirstLinesCutShortAndCountsTheRest) {
  std::vector<midi::Problem> problems;
  for (int line = 30; line >= 1; --line) {
    problems.push_back({line, line == 3 ? std::string(200, 'x') : "no control is named \"A\""});
  }
  const std::string report = midi::MappingReport("midi.txt", problems);
  std::istringstream lines(report);
  std::vector<std::string> shown;
  for (std::string line; std::getline(lines, line);) shown.push_back(line);
  // One heading, twenty problems and the closing count: 22 lines.
  ASSERT_EQ(shown.size(), 1u + midi::MostReportedLines + 1u) << report;
  EXPECT_EQ(shown[1], "line 1: no control is named \"A\"");
  EXPECT_EQ(shown[3], "line 3: " + std::string(69, 'x') + "...");
  EXPECT_EQ(shown[20], "line 20: no control is named \"A\"");
  // 30 problems less the 20 shown.
  EXPECT_EQ(shown[21], "... and 10 more lines");
  // Starts after the heading, which the length limit is not checked on.
  for (std::size_t i = 1; i < shown.size(); ++i) {
    EXPECT_LE(shown[i].size(), midi::ReportLineLength) << shown[i];
  }
}

}  // namespace
}  // namespace midi_test
