// corvane-songs as a program on real files: eight adds at once lose nothing, list reads an
// interrupted overwrite from its journal, lists a read-only file, prints UTF-8 and reports a
// partial record, and errors name the file in the system's words.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "record/song_record.h"
#include "tools/songs_tool_run.h"

namespace songs_test {
namespace {

using Clock = std::chrono::steady_clock;

std::string oldTitle(int index) {
  char title[32];
  std::snprintf(title, sizeof title, "Title %05d", index);
  return title;
}

class SongsTool : public SongsToolFolder {
 protected:
  // How many descriptors of the process are open on the song file.
  int handlesOn(pid_t pid) const {
    int count = 0;
    std::error_code error;
    for (const auto& fd :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
      count += std::filesystem::read_symlink(fd.path(), error) == path_ ? 1 : 0;
    }
    return count;
  }
};

int rounds() {
  const char* text = std::getenv("CORVANE_WRITER_ROUNDS");
  return text ? std::max(1, std::atoi(text)) : 3;
}

// The test holds the writers' lock until all eight hold SAVE's handle and wait with their own,
// so they all go at once when it lets go.
TEST_F(SongsTool, EightAddsAtOnceLoseNothing) {
  std::vector<std::string> old;
  for (int i = 0; i < 20000; ++i) old.push_back(oldTitle(i));
  for (int round = 0; round < rounds(); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    put(path_, fileOf(old));
    const int lock = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    std::vector<pid_t> writers;
    std::vector<std::string> added;
    for (int w = 0; w < 8; ++w) {
      added.push_back(oldTitle(2500 * w + 1234) + " r" + std::to_string(round));
      writers.push_back(start({"--file", path_, "add", added.back(), "120", "0"}, -1, -1, false));
    }
    const auto until = Clock::now() + std::chrono::seconds(8);
    for (const pid_t writer : writers) {
      while (handlesOn(writer) < 2 && Clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    EXPECT_LT(Clock::now(), until) << "not every writer came to wait for the lock";
    ::close(lock);
    for (const pid_t writer : writers) EXPECT_EQ(exitCodeOf(writer), 0);
    std::vector<std::string> expected = old;
    expected.insert(expected.end(), added.begin(), added.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_TRUE(contents(path_) == fileOf(expected)) << "lost or torn";
    EXPECT_EQ(names(), std::vector<std::string>{"Songs.CVN"});
  }
}

// A reader writes nothing: the next writer finishes the overwrite.
TEST_F(SongsTool, ListReadsAnInterruptedOverwriteFromItsJournal) {
  const Bytes committed = fileOf({"a", "b", "c"});
  Bytes torn = committed;
  torn.resize(library::RecordSize + 7);
  put(path_, torn);
  put(path_ + ".new", committed);
  const Ran listed = run({"--file", path_, "list"});
  EXPECT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_EQ(listed.out,
            "\"a\"  BPM 120.000  cue 0 ms  length 0 s\n"
            "\"b\"  BPM 120.000  cue 0 ms  length 0 s\n"
            "\"c\"  BPM 120.000  cue 0 ms  length 0 s\n");
  EXPECT_TRUE(contents(path_) == torn);
  const Ran added = run({"--file", path_, "add", "d", "120", "0"});
  EXPECT_EQ(added.exitCode, 0) << added.err;
  EXPECT_TRUE(contents(path_) == fileOf({"a", "b", "c", "d"}));
  EXPECT_EQ(names(), std::vector<std::string>{"Songs.CVN"});
}

// Run as the user nobody, who may read the file but not write it (root could write it anyway).
TEST_F(SongsTool, AReadOnlySongFileCanBeListed) {
  put(path_, fileOf({"Only"}));
  ASSERT_EQ(::chmod(path_.c_str(), 0444), 0);
  ASSERT_EQ(::chmod(folder_.c_str(), 0755), 0);
  const Ran listed = run({"--file", path_, "list"}, true);
  EXPECT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_EQ(listed.out, "\"Only\"  BPM 120.000  cue 0 ms  length 0 s\n");
  const Ran added = run({"--file", path_, "add", "More", "1", "0"}, true);
  EXPECT_EQ(added.exitCode, 1);
  EXPECT_EQ(added.err, "corvane-songs: cannot open " + path_ + ": Permission denied (13)\n");
}

TEST_F(SongsTool, ListPrintsUtf8AndReportsAPartialRecordAsSuch) {
  ASSERT_EQ(run({"--file", path_, "add", "Caf\xC3\xA9 \xE2\x82\xAC", "128.5", "61230"}).exitCode,
            0);
  EXPECT_EQ(contents(path_)[1 + 5], 0x80) << "the euro sign is stored as Windows-1252's 0x80";
  std::ofstream(path_, std::ios::binary | std::ios::app) << "xyz";
  const Ran listed = run({"--file", path_, "list"});
  EXPECT_EQ(listed.out, "\"Caf\xC3\xA9 \xE2\x82\xAC\"  BPM 128.500  cue 61230 ms  length 0 s\n");
  EXPECT_EQ(listed.err, "corvane-songs: cannot read " + path_ +
                            ": it ends in a partial record, 3 of 61 bytes after 1 whole records\n");
  EXPECT_EQ(listed.exitCode, 1);
}

TEST_F(SongsTool, ErrorsNameTheFileInTheSystemsWords) {
  const Ran listed = run({"--file", path_, "list"});
  EXPECT_EQ(listed.exitCode, 1);
  EXPECT_EQ(listed.err,
            "corvane-songs: cannot open " + path_ + ": No such file or directory (2)\n");
  EXPECT_TRUE(listed.out.empty());
  const Ran added = run({"--file", path_, "add", "a\tb", "1", "0"});
  EXPECT_EQ(added.exitCode, 2);
  EXPECT_TRUE(added.err.starts_with(
      "corvane-songs: the title holds a control character, U+0009, as character 2\n"))
      << added.err;
  EXPECT_TRUE(names().empty());
}

// The journal's name would pass the folder's limit first: the error names what was given.
TEST_F(SongsTool, ATooLongSongFileNameIsReportedUnderItsOwnName) {
  const std::string name(240, 'n');
  const Ran listed = run({"--file", folder_ + "/" + name, "list"});
  EXPECT_EQ(listed.exitCode, 2);
  EXPECT_TRUE(listed.err.starts_with("corvane-songs: the song file's name \"" + name +
                                     "\" is 240 characters long: its journal and copies are "
                                     "named after it with up to 36 characters more, and names in " +
                                     folder_ + " hold at most 255\n"))
      << listed.err;
}

}  // namespace
}  // namespace songs_test
