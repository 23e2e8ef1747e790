// A process killed part way through an insertion into a large song file on real files: the
// file afterwards, once the next operation has finished what was cut short, holds the old
// records or the complete new ones, never a mix. Also when the song file cannot be replaced
// (as on Windows while SAVE holds it open) and the insertion overwrites it from the journal.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>

#include "library/record_by_record_song_file.h"
#include "library/song_file.h"
#include "library/song_samples.h"
#include "posix/file_system.h"

namespace library_test {
namespace {

constexpr std::size_t Never = std::numeric_limits<std::size_t>::max();

// Counts the file actions of the file system and of every file it opened, and kills its own
// process with SIGKILL just before the action numbered `killAt`. It can refuse, with EACCES, to
// replace the file named `refusedTarget`.
class KillingFileSystem final : public platform::FileSystem {
 public:
  KillingFileSystem(std::size_t killAt, std::string refusedTarget)
      : killAt_(killAt), refusedTarget_(std::move(refusedTarget)) {}

  std::size_t actions() const { return actions_; }
  std::size_t replaceAction() const { return replaceAction_; }

  void next() {
    if (actions_++ == killAt_) ::kill(::getpid(), SIGKILL);
  }

  platform::SystemError openExisting(const std::string& name,
                                     std::unique_ptr<platform::File>& file) override {
    next();
    return wrap(real_.openExisting(name, file), file);
  }
  platform::SystemError create(const std::string& name,
                               std::unique_ptr<platform::File>& file) override {
    next();
    return wrap(real_.create(name, file), file);
  }
  platform::SystemError openOrCreate(const std::string& name,
                                     std::unique_ptr<platform::File>& file) override {
    next();
    return wrap(real_.openOrCreate(name, file), file);
  }
  platform::SystemError replace(const std::string& from, const std::string& to) override {
    next();
    if (to == refusedTarget_) return EACCES;
    replaceAction_ = actions_ - 1;
    return real_.replace(from, to);
  }
  platform::SystemError remove(const std::string& name) override {
    next();
    return real_.remove(name);
  }
  platform::SystemError exists(const std::string& name, bool& found) override {
    next();
    return real_.exists(name, found);
  }

 private:
  class File final : public platform::File {
   public:
    File(KillingFileSystem& files, std::unique_ptr<platform::File> real)
        : files_(files), real_(std::move(real)) {}
    platform::SystemError size(std::uint64_t& bytes) override {
      files_.next();
      return real_->size(bytes);
    }
    platform::SystemError seek(std::uint64_t offset) override {
      files_.next();
      return real_->seek(offset);
    }
    platform::SystemError read(void* buffer, std::size_t count, std::size_t& got) override {
      files_.next();
      return real_->read(buffer, count, got);
    }
    platform::SystemError write(const void* buffer, std::size_t count) override {
      files_.next();
      return real_->write(buffer, count);
    }
    platform::SystemError flush() override {
      files_.next();
      return real_->flush();
    }
    platform::SystemError close() override {
      files_.next();
      return real_->close();
    }

   private:
    KillingFileSystem& files_;
    std::unique_ptr<platform::File> real_;
  };

  platform::SystemError wrap(platform::SystemError error, std::unique_ptr<platform::File>& file) {
    if (error == 0) file = std::make_unique<File>(*this, std::move(file));
    return error;
  }

  posix::FileSystem real_;
  std::size_t killAt_ = Never;
  std::string refusedTarget_;
  std::size_t actions_ = 0;
  std::size_t replaceAction_ = Never;
};

Bytes readWhole(const std::string& path) {
  Bytes bytes(std::filesystem::file_size(path));
  std::ifstream in(path, std::ios::binary);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

void writeWhole(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// With the parameter true the song file cannot be replaced.
class SongFileKillTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "songs_kill_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    path_ = folder_ + "/Songs.CVN";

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

  void TearDown() override { std::filesystem::remove_all(folder_); }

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

  std::string folder_;
  std::string path_;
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
  // The rename that commits the insertion: over the song file, or to the journal.
  const std::size_t replace = counting.replaceAction();
  ASSERT_LT(replace, actions);
  ASSERT_GT(actions, 20u) << "the copy should take several blocks";

  // A killed insertion leaves its temporary file behind; the next one must cope with it, so
  // it is not cleaned up between the runs.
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
  }
}

INSTANTIATE_TEST_SUITE_P(Replaces, SongFileKillTest, ::testing::Bool(), [](const auto& testCase) {
  return testCase.param ? "ThroughTheJournal" : "ByRename";
});

}  // namespace
}  // namespace library_test
