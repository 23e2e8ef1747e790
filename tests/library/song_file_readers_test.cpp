// Readers beside writers on real files: a listing during insertions on the rename path and on the
// journal path sees the file before or after each one, never part way; and how long the console
// waits for another program that holds the song file; a journal that goes while a reader opens
// it.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/errors.h"
#include "library/disk_song_files.h"
#include "library/song_file.h"
#include "library/song_samples.h"

namespace library_test {
namespace {

using Clock = std::chrono::steady_clock;
using library::RecordSize;

// Far below the writers' patient wait of 10 s, far above the console's brief one: a safety net
// for a slow machine, and what a wait of the old length fails.
constexpr auto WaitBound = std::chrono::seconds(5);

constexpr int OldSongs = 5000;
constexpr int NewSongs = 40;

std::string oldTitle(int index) {
  char title[32];
  std::snprintf(title, sizeof title, "Old %05d", index);
  return title;
}

// New titles fall between the old ones, so each insertion moves most records.
std::string newTitle(int index) {
  return oldTitle(index * (OldSongs / NewSongs)) + " new";
}

library::SongRecord songNamed(const std::string& title) {
  library::SongRecord record;
  record.setTitle(title);
  record.bpm = 120;
  return record;
}

Bytes oldFile() {
  std::vector<library::RecordBytes> records;
  for (int i = 0; i < OldSongs; ++i)
    records.push_back(library::encodeRecord(songNamed(oldTitle(i))));
  return fileOf(records);
}

// Whether a listing is one the file held before or after an insertion: sorted without
// doubles, every old song there, and no song but old and new ones.
bool whole(const std::vector<std::string>& titles, const std::set<std::string>& known) {
  if (titles.size() < static_cast<std::size_t>(OldSongs)) return false;
  for (std::size_t i = 1; i < titles.size(); ++i) {
    if (titles[i - 1] >= titles[i]) return false;
  }
  std::size_t old = 0;
  for (const std::string& title : titles) {
    if (!known.contains(title)) return false;
    old += title.ends_with(" new") ? 0 : 1;
  }
  return old == static_cast<std::size_t>(OldSongs);
}

struct PathCase {
  const char* name;
  bool journal;
};

class ReaderDuringWriter : public ::testing::TestWithParam<PathCase> {};

// A writer thread inserts the new songs one after the other while a reader thread lists the
// file again and again, each on file systems of their own.
TEST_P(ReaderDuringWriter, SeesTheFileBeforeOrAfterEachInsertion) {
  SongFolder folder;
  const std::string path = folder.songFile();
  writeWhole(path, oldFile());
  std::set<std::string> known;
  for (int i = 0; i < OldSongs; ++i) known.insert(oldTitle(i));
  for (int i = 0; i < NewSongs; ++i) known.insert(newTitle(i));

  std::atomic<bool> writing{true};
  std::string writerFailure;
  std::thread writer([&] {
    KillingFileSystem files(Never, GetParam().journal ? path : std::string());
    library::SongFile songs(files, path, library::PatientLockWaitMs);
    try {
      for (int i = 0; i < NewSongs; ++i) songs.InsertSong(songNamed(newTitle(i)));
    } catch (const std::exception& error) {
      writerFailure = error.what();
    }
    writing = false;
  });
  int listings = 0;
  int torn = 0;
  KillingFileSystem files(Never, std::string());
  library::SongFile songs(files, path, library::PatientLockWaitMs);
  std::string failure;
  while (writing || listings == 0) {
    std::vector<std::string> titles;
    try {
      songs.ListSongs(
          [&](const library::SongRecord& record) { titles.push_back(record.titleText()); });
    } catch (const std::exception& error) {
      failure = error.what();
      break;
    }
    ++listings;
    torn += whole(titles, known) ? 0 : 1;
  }
  writer.join();
  EXPECT_EQ(failure, "") << "a listing failed during the insertions";
  EXPECT_EQ(writerFailure, "") << "an insertion failed";
  std::printf("%s: %d of %d listings during %d insertions torn\n", GetParam().name, torn, listings,
              NewSongs);
  EXPECT_EQ(torn, 0) << "of " << listings << " listings";
  EXPECT_EQ(readWhole(path).size(), static_cast<std::size_t>(OldSongs + NewSongs) * RecordSize);
}

INSTANTIATE_TEST_SUITE_P(Paths, ReaderDuringWriter,
                         ::testing::Values(PathCase{"RenamePath", false},
                                           PathCase{"JournalPath", true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// The journal's writer removes it just after a reader found it there and before the reader opens
// it, as the writer that overwrote the song file from it does once it let go of the records'
// lock.
class JournalGoneOnceSeen final : public files_test::ForwardingFileSystem {
 public:
  JournalGoneOnceSeen() : ForwardingFileSystem(real_) {}

  platform::SystemError exists(const std::string& name, bool& found) override {
    const platform::SystemError error = ForwardingFileSystem::exists(name, found);
    if (found && name.ends_with(".new")) real_.remove(name);
    return error;
  }

 private:
  posix::FileSystem real_;
};

TEST(SongFileReaders, AJournalRemovedBeforeItIsOpenedLeavesTheSongFileToRead) {
  SongFolder folder;
  writeWhole(folder.songFile(), oldFile());
  // Finished: no longer than the song file it overwrote.
  writeWhole(folder.songFile() + ".new", oldFile());
  JournalGoneOnceSeen files;
  library::SongFile songs(files, folder.songFile());
  EXPECT_EQ(songs.FindSong(oldTitle(7)).titleText(), oldTitle(7));
  writeWhole(folder.songFile() + ".new", oldFile());
  int listed = 0;
  songs.ListSongs([&](const library::SongRecord&) { ++listed; });
  EXPECT_EQ(listed, OldSongs);
}

// Another program's descriptor on the song file, holding one of its locks: flock(2) is the
// writers' lock, an open file description's lock on the byte at 2^40 the records' lock.
class OtherProgram {
 public:
  explicit OtherProgram(const std::string& path)
      : descriptor_(::open(path.c_str(), O_RDWR | O_CLOEXEC)) {}
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;
  ~OtherProgram() { ::close(descriptor_); }

  bool holdWritersLock() { return ::flock(descriptor_, LOCK_EX | LOCK_NB) == 0; }
  bool holdRecordsLock() {
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = off_t{1} << 40;
    range.l_len = 1;
    return ::fcntl(descriptor_, F_OFD_SETLK, &range) == 0;
  }

 private:
  int descriptor_ = -1;
};

std::chrono::milliseconds since(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

// Runs `operation`, which must give up with the report of another program at work; answers how
// long it took.
std::chrono::milliseconds expectBeingWritten(const std::function<void()>& operation) {
  const auto start = Clock::now();
  try {
    operation();
    ADD_FAILURE() << "went ahead while another program holds the lock";
  } catch (const base::IoError& error) {
    EXPECT_THAT(error.what(),
                ::testing::HasSubstr("the song file is being written by another program"));
  }
  return since(start);
}

// A `corvane-songs add` suspended with Ctrl-Z holds the writers' lock.
TEST(SongFileLockWait, SaveGivesUpSoonWhenAnotherProgramHoldsTheWritersLock) {
  SongFolder folder;
  writeWhole(folder.songFile(), oldFile());
  OtherProgram other(folder.songFile());
  ASSERT_TRUE(other.holdWritersLock());
  posix::FileSystem files;
  library::SongFile songs(files, folder.songFile());
  const auto waited = expectBeingWritten([&] { songs.InsertSong(songNamed("Stored meanwhile")); });
  std::printf("SAVE gave up after %lld ms\n", static_cast<long long>(waited.count()));
  EXPECT_LT(waited, WaitBound);
  EXPECT_EQ(readWhole(folder.songFile()), oldFile());
}

// The status poll's lookup while a writer that holds the writers' lock has committed a journal
// and not yet overwritten the file from it: the lookup reads the journal at once.
TEST(SongFileLockWait, ALookupNeverWaitsForTheWritersLock) {
  SongFolder folder;
  writeWhole(folder.songFile(), oldFile());
  std::vector<library::RecordBytes> withNew;
  for (int i = 0; i < OldSongs; ++i)
    withNew.push_back(library::encodeRecord(songNamed(oldTitle(i))));
  withNew.push_back(library::encodeRecord(songNamed("Zz committed")));
  writeWhole(folder.songFile() + ".new", fileOf(withNew));
  OtherProgram other(folder.songFile());
  ASSERT_TRUE(other.holdWritersLock());
  posix::FileSystem files;
  library::SongFile songs(files, folder.songFile());
  const auto start = Clock::now();
  EXPECT_EQ(songs.FindSong("Zz committed").titleText(), "Zz committed");
  EXPECT_LT(since(start), WaitBound);
}

// A writer that overwrites the file in place holds the records' lock: a lookup gives up soon.
TEST(SongFileLockWait, ALookupGivesUpSoonWhileAnotherProgramWritesInPlace) {
  SongFolder folder;
  writeWhole(folder.songFile(), oldFile());
  OtherProgram other(folder.songFile());
  ASSERT_TRUE(other.holdRecordsLock());
  posix::FileSystem files;
  library::SongFile songs(files, folder.songFile());
  EXPECT_LT(expectBeingWritten([&] { songs.FindSong(oldTitle(5)); }), WaitBound);
}

}  // namespace
}  // namespace library_test
