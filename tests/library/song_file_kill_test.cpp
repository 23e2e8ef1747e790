// A process killed part way through an insertion into a large song file on real files: the
// file afterwards, once the next operation has finished what was cut short, holds the old
// records or the complete new ones, never a mix. Also when the song file cannot be replaced
// (as on Windows while SAVE holds it open) and the insertion overwrites it from the journal.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "library/disk_song_files.h"
#include "library/record_by_record_song_file.h"
#include "library/song_file.h"
#include "library/song_samples.h"

namespace library_test {
namespace {

// With the parameter true the song file cannot be replaced.
class SongFileKillTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    SongSamples samples(77);
    std::vector<library::RecordBytes> records;
    char title[32];
    for (int i = 0; i < 20000; ++i) {
      std::snprintf(title, sizeof title, "Title %05d", i);
      records.push_back(samples.record(title));
    }
    before_ = fileOf(records);
    inserted_ = samples.record("Title 05000 (remix)");
    RecordByRecordSongFile reference(before_);
    ASSERT_TRUE(reference.InsertSong(inserted_));
    after_ = reference.bytes();
  }

  // Inserts in a child process that is killed before its file action `killAt`; true when the
  // child was killed, false when it completed the insertion.
  bool insertInChild(std::size_t killAt) {
    const pid_t child = ::fork();
    if (child == 0) {
      KillingFileSystem files(killAt, refusedTarget());
      library::SongFile songs(files, path_);
      try {
        songs.InsertSong(library::decodeRecord(inserted_));
      } catch (...) {
        ::_exit(2);
      }
      ::_exit(0);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    if (WIFSIGNALED(status)) {
      EXPECT_EQ(WTERMSIG(status), SIGKILL);
      return true;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    return false;
  }

  std::string refusedTarget() const { return GetParam() ? path_ : std::string(); }

  // The next operation, in this process, finishes an overwrite that was cut short.
  Bytes recovered() {
    posix::FileSystem files;
    library::SongFile(files, path_).EnsureExists();
    EXPECT_FALSE(std::filesystem::exists(path_ + ".new")) << "the journal was left behind";
    return readWhole(path_);
  }

  // The next insertion, in this process, removes the copy a killed insertion left behind.
  void insertAgainAlone() {
    posix::FileSystem files;
    library::SongFile(files, path_).InsertSong(library::decodeRecord(inserted_));
    EXPECT_TRUE(readWhole(path_) == after_);
    EXPECT_EQ(folder_.names(), std::vector<std::string>{"Songs.CVN"})
        << "a copy or the journal was left behind";
  }

  SongFolder folder_;
  std::string path_ = folder_.songFile();
  Bytes before_;
  Bytes after_;
  library::RecordBytes inserted_{};
};

TEST_P(SongFileKillTest, KilledAtAnyFileActionLeavesTheOldOrTheNewRecords) {
  writeWhole(path_, before_);
  KillingFileSystem counting(Never, refusedTarget());
  library::SongFile songs(counting, path_);
  songs.InsertSong(library::decodeRecord(inserted_));
  ASSERT_EQ(readWhole(path_), after_);
  const std::size_t actions = counting.actions();
  const std::size_t replace = counting.commitAction();
  EXPECT_EQ(counting.refusals(), GetParam() ? 1u : 0u);
  ASSERT_LT(replace, actions);
  ASSERT_GT(actions, 20u) << "the copy should take several blocks";

  // A killed insertion may leave its copy behind; the insertion after it removes it, so each
  // run starts from the same folder.
  for (std::size_t killAt = 0; killAt <= actions; ++killAt) {
    SCOPED_TRACE("killed before file action " + std::to_string(killAt));
    writeWhole(path_, before_);
    const bool killed = insertInChild(killAt);
    EXPECT_EQ(killed, killAt < actions);
    const Bytes now = recovered();
    if (killAt <= replace) {
      EXPECT_TRUE(now == before_) << "not the old records: " << now.size() << " bytes";
    } else {
      EXPECT_TRUE(now == after_) << "not the new records: " << now.size() << " bytes";
    }
    insertAgainAlone();
  }
}

INSTANTIATE_TEST_SUITE_P(Replaces, SongFileKillTest, ::testing::Bool(), [](const auto& testCase) {
  return testCase.param ? "ThroughTheJournal" : "ByRename";
});

}  // namespace
}  // namespace library_test
