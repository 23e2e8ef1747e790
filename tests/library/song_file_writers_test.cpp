// The song file among other writers, in memory: the writers' lock held elsewhere, a new file
// renamed into place while an insertion waited for the lock, the copies killed writers left,
// and the listing of every record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/errors.h"
#include "library/memory_file_system.h"
#include "library/record_by_record_song_file.h"
#include "library/song_file.h"
#include "library/song_samples.h"

namespace library_test {
namespace {

using library::RecordBytes;
using library::SongFile;
using library::SongRecord;

constexpr const char* Name = "Songs.CVN";

Bytes inserted(const Bytes& file, const RecordBytes& record) {
  RecordByRecordSongFile reference(file);
  EXPECT_TRUE(reference.InsertSong(record));
  return reference.bytes();
}

TEST(SongFileWriters, AnInsertionGivesUpWhenAnotherWriterKeepsTheLock) {
  SongSamples samples(1);
  const Bytes before = samples.sortedFile(50);
  MemoryFileSystem files;
  files.put(Name, before);
  std::unique_ptr<platform::File> otherWriter;
  ASSERT_EQ(files.openExisting(Name, otherWriter), 0u);
  ASSERT_EQ(otherWriter->lockForWriting(0), 0u);

  const RecordBytes record = samples.record("New");
  SongFile songs(files, Name);
  try {
    songs.InsertSong(library::decodeRecord(record));
    ADD_FAILURE() << "inserted while another writer held the lock";
  } catch (const base::IoError& error) {
    EXPECT_EQ(error.code(), LockViolation);
    EXPECT_EQ(
        std::string(error.what()),
        "cannot write Songs.CVN: the song file is being written by another program (waited 200 "
        "ms)");
  }
  EXPECT_EQ(files.contents(Name), before);
  EXPECT_EQ(files.names(), std::vector<std::string>{Name});
  EXPECT_EQ(files.openHandles(), 1);

  // Readers do not wait for writers.
  EXPECT_EQ(songs.FindSong(titleOfBytes(recordsOf(before)[7])).titleText(),
            titleOfBytes(recordsOf(before)[7]));
  ASSERT_EQ(otherWriter->close(), 0u);
  songs.InsertSong(library::decodeRecord(record));
  EXPECT_EQ(files.contents(Name), inserted(before, record));
}

// The writer before it committed a new file while this insertion waited for the lock on the
// old one: the insertion goes into the new file, so the other writer's record is kept.
TEST(SongFileWriters, AnInsertionThatWaitedGoesIntoTheFileRenamedIntoPlaceMeanwhile) {
  SongSamples samples(2);
  const Bytes before = samples.sortedFile(40);
  const Bytes byTheOtherWriter = inserted(before, samples.record("Other"));
  const RecordBytes mine = samples.record("Mine");
  MemoryFileSystem files;
  files.put(Name, before);
  files.whenLocking([&] { files.put(Name, byTheOtherWriter); });
  SongFile songs(files, Name);
  songs.InsertSong(library::decodeRecord(mine));
  EXPECT_EQ(files.contents(Name), inserted(byTheOtherWriter, mine));
  EXPECT_EQ(files.openHandles(), 0);
}

TEST(SongFileWriters, AnInsertionRemovesTheCopiesKilledWritersLeft) {
  SongSamples samples(3);
  const Bytes before = samples.sortedFile(20);
  MemoryFileSystem files;
  files.put(Name, before);
  for (const char* copy : {"Songs.CVN.tmp", "Songs.CVN.tmp.17", "Songs.CVN.tmp.4711-3"}) {
    files.put(copy, Bytes(100, 1));
  }
  files.put("Songs.CVN.bak", Bytes(3, 3));
  const RecordBytes record = samples.record("x");
  SongFile songs(files, Name);
  songs.FindSong("x");
  EXPECT_EQ(files.names().size(), 5u) << "a lookup takes no lock and removes nothing";
  songs.InsertSong(library::decodeRecord(record));
  EXPECT_EQ(files.names(), (std::vector<std::string>{Name, "Songs.CVN.bak"}));
  EXPECT_EQ(files.contents(Name), inserted(before, record));
}

TEST(SongFileWriters, AListingGivesEveryWholeRecordInFileOrderAndThenThePartialOne) {
  SongSamples samples(4);
  for (const std::size_t count : {0u, 1u, 4095u, 4096u, 9000u}) {
    for (const std::size_t partial : {0u, 1u, 60u}) {
      SCOPED_TRACE(std::to_string(count) + " records and " + std::to_string(partial) + " bytes");
      Bytes file = samples.foreignFile(count);
      file.resize(count * library::RecordSize + partial, 0x5A);
      MemoryFileSystem files;
      files.put(Name, file);
      files.makeReadOnly(Name);
      std::vector<RecordBytes> listed;
      SongFile songs(files, Name);
      try {
        songs.ListSongs([&](const SongRecord& r) { listed.push_back(library::encodeRecord(r)); });
        EXPECT_EQ(partial, 0u) << "the partial record was not reported";
      } catch (const base::IoError& error) {
        EXPECT_NE(partial, 0u) << error.what();
        EXPECT_EQ(error.code(), EndOfFile);
        EXPECT_EQ(std::string(error.what()),
                  "cannot read Songs.CVN: it ends in a partial record, " + std::to_string(partial) +
                      " of 61 bytes after " + std::to_string(count) + " whole records");
      }
      // Title lengths above 40 come back clamped; everything else as stored.
      std::vector<RecordBytes> expected = recordsOf(file);
      for (RecordBytes& record : expected) record[0] = std::min<std::uint8_t>(record[0], 40);
      EXPECT_TRUE(listed == expected);
      EXPECT_EQ(files.openHandles(), 0);
    }
  }
}

// The listing opens the song file for reading only; the console's own operations open it
// for writing too.
TEST(SongFileWriters, AReadOnlySongFileCanBeListedOnly) {
  SongSamples samples(5);
  const Bytes before = samples.sortedFile(3);
  MemoryFileSystem files;
  files.put(Name, before);
  files.makeReadOnly(Name);
  SongFile songs(files, Name);
  std::size_t listed = 0;
  songs.ListSongs([&](const SongRecord&) { ++listed; });
  EXPECT_EQ(listed, 3u);
  EXPECT_THROW(songs.FindSong("x"), base::IoError);
  EXPECT_THROW(songs.InsertSong(SongRecord{}), base::IoError);
  EXPECT_EQ(files.contents(Name), before);
}

}  // namespace
}  // namespace library_test
