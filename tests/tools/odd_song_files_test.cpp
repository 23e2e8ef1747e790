// corvane-songs on song files of odd kinds and permissions: what is not a regular file, directly
// or through a link, is refused by name and left as it was; a hard-linked file keeps every name;
// a folder the user may not write takes updates but no new song; a file size limit fails the
// write cleanly.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "tools/songs_tool_run.h"

namespace songs_test {
namespace {

class OddSongFiles : public SongsToolFolder {
 public:
  std::string other(const std::string& name) const { return folder_ + "/" + name; }

  // A character device that reads zeros: a node of its own when this process may make one, so
  // that the system's /dev/zero is never at stake; otherwise /dev/zero, which it may not replace.
  std::string zeroDevice() const {
    const std::string node = other("zero");
    if (::mknod(node.c_str(), S_IFCHR | 0666, ::makedev(1, 5)) == 0) return node;
    return "/dev/zero";
  }

 protected:
  void TearDown() override {
    ::chmod(folder_.c_str(), 0700);
    SongsToolFolder::TearDown();
  }
};

struct OddKind {
  const char* name;
  // Makes the song file's name lead to the odd file; answers the odd file's own path.
  std::function<std::string(OddSongFiles&, const std::string& songFile)> make;
  // What the error of list and of add names, and the file type the odd file must keep.
  const char* named;
  const char* namedByAdd;
  mode_t type;
};

class OddKindTest : public OddSongFiles, public ::testing::WithParamInterface<OddKind> {};

TEST_P(OddKindTest, IsRefusedByNameAndLeftAsItWas) {
  const OddKind& kind = GetParam();
  const std::string odd = kind.make(*this, path_);
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"--file", path_, "list"},
        std::vector<std::string>{"--file", path_, "add", "New", "120", "0"}}) {
    SCOPED_TRACE(command[2]);
    const Ran ran = run(command);
    EXPECT_EQ(ran.exitCode, 1) << ran.err;
    EXPECT_NE(ran.err.find(command[2] == "list" ? kind.named : kind.namedByAdd), std::string::npos)
        << ran.err;
    struct stat status {};
    ASSERT_EQ(::stat(odd.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & S_IFMT, kind.type) << odd << " was replaced";
  }
}

std::string makeFifo(const std::string& path) {
  EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
  return path;
}

std::string linkTo(const std::string& target, const std::string& path) {
  EXPECT_EQ(::symlink(target.c_str(), path.c_str()), 0);
  return target;
}

const OddKind OddKinds[] = {
    {"Fifo", [](OddSongFiles&, const std::string& song) { return makeFifo(song); },
     "it is a FIFO (named pipe)", "it is a FIFO (named pipe)", S_IFIFO},
    {"LinkToFifo",
     [](OddSongFiles& test, const std::string& song) {
       return linkTo(makeFifo(test.other("fifo")), song);
     },
     "it is a FIFO (named pipe)", "it is a FIFO (named pipe)", S_IFIFO},
    {"LinkToZeroDevice",
     [](OddSongFiles& test, const std::string& song) { return linkTo(test.zeroDevice(), song); },
     "it is a device", "it is a device", S_IFCHR},
    {"Folder",
     [](OddSongFiles&, const std::string& song) {
       EXPECT_EQ(::mkdir(song.c_str(), 0700), 0);
       return song;
     },
     "it is a folder", "Is a directory", S_IFDIR},
};

INSTANTIATE_TEST_SUITE_P(Kinds, OddKindTest, ::testing::ValuesIn(OddKinds),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(OddSongFiles, AHardLinkedFileIsWrittenInPlaceForEveryName) {
  put(path_, fileOf({"a", "c"}));
  const std::string second = other("Second.CVN");
  ASSERT_EQ(::link(path_.c_str(), second.c_str()), 0);
  EXPECT_EQ(run({"--file", path_, "add", "b", "120", "0"}).exitCode, 0);
  EXPECT_TRUE(contents(second) == fileOf({"a", "b", "c"}));
  struct stat status {};
  ASSERT_EQ(::stat(path_.c_str(), &status), 0);
  EXPECT_EQ(status.st_nlink, 2u);
  EXPECT_EQ(names(), (std::vector<std::string>{"Second.CVN", "Songs.CVN"}));
}

TEST_F(OddSongFiles, ALinkToARegularFileHasItsTargetUpdatedWhereItLies) {
  const std::string target = other("Real.CVN");
  put(target, fileOf({"a"}));
  ASSERT_EQ(::symlink(target.c_str(), path_.c_str()), 0);
  EXPECT_EQ(run({"--file", path_, "add", "b", "120", "0"}).exitCode, 0);
  EXPECT_TRUE(contents(target) == fileOf({"a", "b"}));
  struct stat status {};
  ASSERT_EQ(::lstat(path_.c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
}

// Run as the user nobody, who may write the file but not the folder (root could write both).
TEST_F(OddSongFiles, AFolderTheUserMayNotWriteTakesUpdatesButNoNewSong) {
  const Bytes before = fileOf({"a", "b"});
  put(path_, before);
  ASSERT_EQ(::chmod(path_.c_str(), 0666), 0);
  ASSERT_EQ(::chmod(folder_.c_str(), 0555), 0);
  const Ran updated = run({"--file", path_, "add", "b", "99.5", "1234"}, true);
  EXPECT_EQ(updated.exitCode, 0) << updated.err;
  const Ran listed = run({"--file", path_, "list"}, true);
  EXPECT_EQ(listed.out,
            "\"a\"  BPM 120.000  cue 0 ms  length 0 s\n"
            "\"b\"  BPM 99.500  cue 1234 ms  length 0 s\n");
  const Bytes updatedBytes = contents(path_);
  const Ran added = run({"--file", path_, "add", "c", "120", "0"}, true);
  EXPECT_EQ(added.exitCode, 1);
  EXPECT_TRUE(added.err.starts_with("corvane-songs: cannot store the new song in " + path_ +
                                    ", which is left as it was: cannot create "))
      << added.err;
  EXPECT_NE(added.err.find("Permission denied"), std::string::npos) << added.err;
  EXPECT_TRUE(contents(path_) == updatedBytes);
  EXPECT_EQ(names(), std::vector<std::string>{"Songs.CVN"});
}

// In a shared folder with the sticky bit, another user's journal cannot be removed: the owner of
// the song file, here the user nobody, finishes it and goes on. Run as root, who is the other
// user.
TEST_F(OddSongFiles, AJournalAnotherUserLeftInASharedFolderIsFinishedAndPassedOver) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as two users";
  const Bytes committed = fileOf({"a", "b"});
  Bytes torn = committed;
  torn.resize(library::RecordSize + 7);
  put(path_, torn);
  put(path_ + ".new", committed);
  ASSERT_EQ(::chown(path_.c_str(), Nobody, Nobody), 0);
  ASSERT_EQ(::chmod(path_.c_str(), 0644), 0);
  ASSERT_EQ(::chmod(folder_.c_str(), 01777), 0);
  const Ran added = run({"--file", path_, "add", "c", "120", "0"}, true);
  EXPECT_EQ(added.exitCode, 0) << added.err;
  EXPECT_TRUE(contents(path_) == fileOf({"a", "b", "c"}));
  const Ran listed = run({"--file", path_, "list"}, true);
  EXPECT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_EQ(listed.out,
            "\"a\"  BPM 120.000  cue 0 ms  length 0 s\n"
            "\"b\"  BPM 120.000  cue 0 ms  length 0 s\n"
            "\"c\"  BPM 120.000  cue 0 ms  length 0 s\n");
  EXPECT_EQ(names(), (std::vector<std::string>{"Songs.CVN", "Songs.CVN.new"}));
}

// A user who may write the song file but not rename over it in the shared folder goes through
// the journal, whose name another user's finished journal keeps: the new song is refused, saying
// why, and updates of stored songs still go in place.
TEST_F(OddSongFiles, AFinishedJournalAnotherUserLeftIsNamedWhenItBlocksANewSong) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as two users";
  const Bytes stored = fileOf({"a", "b"});
  put(path_, stored);
  put(path_ + ".new", stored);
  ASSERT_EQ(::chmod(path_.c_str(), 0666), 0);
  ASSERT_EQ(::chmod(folder_.c_str(), 01777), 0);
  const Ran added = run({"--file", path_, "add", "c", "120", "0"}, true);
  EXPECT_EQ(added.exitCode, 1);
  EXPECT_NE(added.err.find("where a finished journal stands that this user may not remove"),
            std::string::npos)
      << added.err;
  EXPECT_TRUE(contents(path_) == stored);
  const Ran updated = run({"--file", path_, "add", "b", "99.5", "0"}, true);
  EXPECT_EQ(updated.exitCode, 0) << updated.err;
  EXPECT_EQ(names(), (std::vector<std::string>{"Songs.CVN", "Songs.CVN.new"}));
}

// As under `ulimit -f`: the copy passes the limit, and SIGXFSZ must not kill the tool part way.
TEST_F(OddSongFiles, AFileSizeLimitFailsTheWriteAndLeavesNothing) {
  std::vector<std::string> titles;
  for (int i = 0; i < 2000; ++i) titles.push_back("Song " + std::to_string(10000 + i));
  const Bytes before = fileOf(titles);
  put(path_, before);
  const Ran added =
      run({"--file", path_, "add", "Song 10500 b", "120", "0"}, false, before.size() - 1000);
  EXPECT_EQ(added.exitCode, 1);
  EXPECT_NE(added.err.find("File too large"), std::string::npos) << added.err;
  EXPECT_TRUE(contents(path_) == before);
  EXPECT_EQ(names(), std::vector<std::string>{"Songs.CVN"});
}

}  // namespace
}  // namespace songs_test
