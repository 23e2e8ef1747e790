// corvane-songs in a folder every user may write, with the sticky bit as the system's temporary
// folder has it: a journal beside the song file is trusted only from a user allowed to write
// the song file. Run as three users: root makes the files, the user nobody owns the song file
// and runs the tool, and the user daemon leaves what it may in the folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tools/songs_tool_run.h"

namespace songs_test {
namespace {

constexpr const char* SkipText =
    "needs root to act as the users nobody and daemon in a shared folder; run as root (as CI "
    "does) to test another user's journal";

class SharedFolder : public SongsToolFolder {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << SkipText;
    SongsToolFolder::SetUp();
    ASSERT_EQ(::chmod(folder_.c_str(), 01777), 0);
    put(path_, mine_);
    ASSERT_EQ(::chown(path_.c_str(), Nobody, Nobody), 0);
    ASSERT_EQ(::chmod(path_.c_str(), 0644), 0);
  }

  std::string journal() const { return path_ + ".new"; }

  const Bytes mine_ = fileOf({"Mine A", "Mine B"});
};

struct Intruder {
  const char* name;
  // Leaves the journal in the song file's way, as the user daemon.
  std::function<void(SharedFolder& test, const std::string& journal)> leave;
};

// Files of the user daemon: a longer journal of other songs, a sparse one of 20 MB, a FIFO and
// a link to another file of its songs.
const Intruder Intruders[] = {
    {"LongerJournal",
     [](SharedFolder&, const std::string& journal) {
       const Bytes theirs = fileOf({"Theirs A", "Theirs B", "Theirs C"});
       const int out = ::open(journal.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
       ASSERT_GE(out, 0);
       ASSERT_EQ(::write(out, theirs.data(), theirs.size()), static_cast<ssize_t>(theirs.size()));
       ::close(out);
     }},
    {"SparseJournal",
     [](SharedFolder&, const std::string& journal) {
       const int out = ::open(journal.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
       ASSERT_GE(out, 0);
       ASSERT_EQ(::ftruncate(out, off_t{library::RecordSize} * 327'869), 0);
       ::close(out);
     }},
    {"Fifo", [](SharedFolder&,
                const std::string& journal) { ASSERT_EQ(::mkfifo(journal.c_str(), 0666), 0); }},
    {"LinkToTheirFile",
     [](SharedFolder&, const std::string& journal) {
       const std::string theirs = journal + "-theirs";
       const Bytes songs = fileOf({"Theirs A", "Theirs B", "Theirs C"});
       const int out = ::open(theirs.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
       ASSERT_GE(out, 0);
       ASSERT_EQ(::write(out, songs.data(), songs.size()), static_cast<ssize_t>(songs.size()));
       ::close(out);
       ASSERT_EQ(::lchown(theirs.c_str(), Daemon, Daemon), 0);
       ASSERT_EQ(::symlink(theirs.c_str(), journal.c_str()), 0);
     }},
};

void PrintTo(const Intruder& intruder, std::ostream* out) {
  *out << intruder.name;
}

class IntruderTest : public SharedFolder, public ::testing::WithParamInterface<Intruder> {};

std::size_t countOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// Listed, the song file is read and the journal passed over once; the new song is refused by
// the journal's name, and the song file and the journal are left as they were.
TEST_P(IntruderTest, IsPassedOverByReadersAndRefusedByWriters) {
  GetParam().leave(*this, journal());
  ASSERT_EQ(::lchown(journal().c_str(), Daemon, Daemon), 0);
  struct stat before {};
  ASSERT_EQ(::lstat(journal().c_str(), &before), 0);

  const Ran listed = runAs(Nobody, {"--file", path_, "list"});
  EXPECT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_EQ(listed.out,
            "\"Mine A\"  BPM 120.000  cue 0 ms  length 0 s\n"
            "\"Mine B\"  BPM 120.000  cue 0 ms  length 0 s\n");
  EXPECT_EQ(countOf(listed.err, "the journal " + journal() + " is passed over"), 1u) << listed.err;

  for (const char* title : {"Mine C", "Mine A"}) {
    SCOPED_TRACE(title);
    const Ran added = runAs(Nobody, {"--file", path_, "add", title, "99", "0"});
    EXPECT_EQ(added.exitCode, 1) << added.err;
    EXPECT_NE(added.err.find("cannot store the new song in " + path_ +
                             ", which is left as it was: the journal " + journal() +
                             " stands in the way"),
              std::string::npos)
        << added.err;
    EXPECT_TRUE(contents(path_) == mine_);
  }
  struct stat after {};
  ASSERT_EQ(::lstat(journal().c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_size, before.st_size);
  EXPECT_EQ(after.st_uid, Daemon);
}

INSTANTIATE_TEST_SUITE_P(Kinds, IntruderTest, ::testing::ValuesIn(Intruders),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// The song file's owner's own journal, left by an insertion cut short, is read by a listing and
// finished by the next insertion, as in any folder; so is one of root, who may write the file,
// and one of the user daemon when the file is writable by daemon's group.
struct AllowedWriter {
  uid_t owner;
  gid_t songGroup;
  mode_t songMode;
};

TEST_F(SharedFolder, AJournalOfAUserAllowedToWriteFinishesAnInterruptedWrite) {
  for (const AllowedWriter writer :
       {AllowedWriter{Nobody, Nobody, 0644}, AllowedWriter{0, Nobody, 0644},
        AllowedWriter{Daemon, Daemon, 0664}}) {
    SCOPED_TRACE(writer.owner);
    put(path_, mine_);
    ASSERT_EQ(::chown(path_.c_str(), Nobody, writer.songGroup), 0);
    ASSERT_EQ(::chmod(path_.c_str(), writer.songMode), 0);
    const Bytes committed = fileOf({"Mine A", "Mine B", "Mine B2"});
    put(journal(), committed);
    ASSERT_EQ(::chown(journal().c_str(), writer.owner, writer.owner), 0);
    const Ran listed = runAs(Nobody, {"--file", path_, "list"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(countOf(listed.out, "\n"), 3u) << listed.out;
    EXPECT_EQ(listed.err, "");
    const Ran added = runAs(Nobody, {"--file", path_, "add", "Mine C", "120", "0"});
    EXPECT_EQ(added.exitCode, 0) << added.err;
    EXPECT_TRUE(contents(path_) == fileOf({"Mine A", "Mine B", "Mine B2", "Mine C"}));
    if (writer.owner == Nobody) {
      EXPECT_EQ(names(), std::vector<std::string>{"Songs.CVN"});
    }
    ::unlink(journal().c_str());
  }
}

// The same journal of daemon's is passed over when the song file is not writable by its group.
TEST_F(SharedFolder, AJournalOfTheSongFilesGroupIsPassedOverWhenTheGroupMayNotWrite) {
  ASSERT_EQ(::chown(path_.c_str(), Nobody, Daemon), 0);
  put(journal(), fileOf({"Theirs A", "Theirs B", "Theirs C"}));
  ASSERT_EQ(::chown(journal().c_str(), Daemon, Daemon), 0);
  const Ran listed = runAs(Nobody, {"--file", path_, "list"});
  EXPECT_EQ(countOf(listed.out, "Theirs"), 0u) << listed.out;
  EXPECT_NE(listed.err.find("belongs to user 1, who may not write the song file"),
            std::string::npos)
      << listed.err;
}

}  // namespace
}  // namespace songs_test
