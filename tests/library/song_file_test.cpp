// The song file against its record-by-record reference on random files: the same slots, the same
// reads, the same bytes after every insertion; lookups against a linear search.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "base/errors.h"
#include "library/memory_file_system.h"
#include "library/record_by_record_song_file.h"
#include "library/song_file.h"
#include "library/song_samples.h"

namespace library_test {
namespace {

using library::RecordBytes;
using library::RecordSize;
using library::SongFile;
using library::SongRecord;

constexpr const char* Name = "Songs.CVN";
// Has to stay the name under which the song file looks for its journal: the journal test puts one
// there by hand and expects it to be noticed.
constexpr const char* JournalName = "Songs.CVN.new";

SongRecord songFrom(const RecordBytes& bytes) {
  return library::decodeRecord(bytes);
}

// One song file in memory, the song file working on it, and the record-by-record reference beside
// it.
class SongFileFixture {
 public:
  explicit SongFileFixture(Bytes contents) { files_.put(Name, std::move(contents)); }

  // The optional is dereferenced unchecked, so the file has to be there; the constructor puts it
  // before any operation runs.
  Bytes contents() const { return *files_.contents(Name); }

  // Inserts through the song file and through the reference, and checks they agree.
  void insertAndCompare(const RecordBytes& record) {
    // Kept for the failing case, where the file has to come out with exactly these bytes. The
    // reference works on its own copy and makes no read through files_.
    const Bytes before = contents();
    RecordByRecordSongFile reference(before);
    const bool referenceCompletes = reference.InsertSong(record);
    // The search reads are compared by position from the first one, so reads left over from an
    // earlier operation would shift the comparison.
    files_.resetCounts();
    try {
      songs_.InsertSong(songFrom(record));
      ASSERT_TRUE(referenceCompletes) << "the reference ran into a partial record";
      EXPECT_EQ(contents(), reference.bytes());
      // An insertion goes on to read after its search, so just the leading reads are compared
      // here.
      expectSearchReads(reference);
    } catch (const base::IoError& error) {
      // The song file may fail only where the reference did as well, with the end-of-file code and
      // the old bytes untouched. A fatal assertion returns from this method at once and skips the
      // two checks at its end.
      ASSERT_FALSE(referenceCompletes) << "unexpected error " << error.code();
      EXPECT_EQ(error.code(), EndOfFile);
      EXPECT_EQ(contents(), before);
    }
    EXPECT_EQ(files_.names(), std::vector<std::string>{Name});
    EXPECT_EQ(files_.openHandles(), 0);
  }

  // Looks up through the song file and through the reference: same result, same reads.
  SongRecord findAndCompare(const std::string& key) {
    RecordByRecordSongFile reference(contents());
    const std::optional<RecordBytes> expected = reference.FindSong(key);
    files_.resetCounts();
    const SongRecord found = songs_.FindSong(key);
    if (expected) {
      // The expected bytes are decoded and encoded again too, so whatever that round trip changes
      // in a foreign record is changed on both sides.
      EXPECT_EQ(library::encodeRecord(found), library::encodeRecord(songFrom(*expected)));
    } else {
      // A title length of 0 is how a lookup reports that nothing was found.
      EXPECT_EQ(found.titleLength, 0);
    }
    const std::size_t searchReads = expectSearchReads(reference);
    // The record at the slot comes from the search, or from one read more; the range read is of
    // two pages at most.
    EXPECT_LE(readIndices().size(), searchReads + 1);
    // With a search of 6 reads, for example, the limit is 7 reads, and 7 records plus 8192 bytes.
    EXPECT_LE(files_.bytesRead(), (searchReads + 1) * RecordSize + 2 * 4096);
    EXPECT_EQ(files_.openHandles(), 0);
    return found;
  }

  std::size_t readCount() const { return files_.readCount(); }

 private:
  // Gives the record in which each read starts, in the order the reads were made; a read spanning
  // several records yields just the first.
  std::vector<std::uint64_t> readIndices() const {
    std::vector<std::uint64_t> indices;
    for (const std::uint64_t offset : files_.readOffsets()) indices.push_back(offset / RecordSize);
    return indices;
  }

  // The song file's search reads what the reference's search reads, one record at a time, until
  // the records it may still read fit in a few pages: it then reads those at once, from the
  // lowest of them, and ends its search in memory. Answers how many reads the search made.
  std::size_t expectSearchReads(const RecordByRecordSongFile& reference) const {
    const auto& all = reference.reads();
    const std::vector<std::uint64_t> expected(
        all.begin(), all.begin() + static_cast<std::ptrdiff_t>(reference.searchReads()));
    const std::vector<std::uint64_t> reads = readIndices();
    std::size_t same = 0;
    while (same < reads.size() && same < expected.size() && reads[same] == expected[same]) ++same;
    if (same == expected.size()) return same;
    EXPECT_LT(same, reads.size()) << "the search stopped early";
    // The expectation above does not end the method, so this return keeps reads[same] within the
    // vector.
    if (same >= reads.size()) return same;
    for (std::size_t left = same; left < expected.size(); ++left) {
      EXPECT_LE(reads[same], expected[left]) << "the range read misses record " << expected[left];
    }
    return same + 1;
  }

  // Declared before songs_, which is constructed from it: members are initialised in the order of
  // their declaration.
  MemoryFileSystem files_;
  SongFile songs_{files_, Name};
};

// The parameter is the seed of the random samples, so a failing case can be repeated by its
// number.
class RandomSongFileTest : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(RandomSongFileTest, InsertionsLeaveTheBytesOfMovingRecordByRecord) {
  SongSamples samples(GetParam());
  SongFileFixture fixture(samples.sortedFile(samples.below(301)));
  for (int insertion = 0; insertion < 8; ++insertion) {
    SCOPED_TRACE(insertion);
    // Roughly one insertion in three reuses a title given out earlier, so overwriting a stored
    // song is tried beside adding one. The check for an empty list comes before the index is drawn
    // from its size.
    const std::string title =
        samples.below(3) == 0 && !samples.titlesGiven().empty()
            ? samples.titlesGiven()[samples.below(samples.titlesGiven().size())]
            : samples.title();
    fixture.insertAndCompare(samples.record(title));
  }
}

TEST_P(RandomSongFileTest, ForeignFilesGetTheBytesOrTheReadErrorOfMovingRecordByRecord) {
  // The offset keeps these seeds apart from those of the other tests, which would otherwise work
  // on the same random sequences.
  SongSamples samples(GetParam() + 1'000'000);
  SongFileFixture fixture(samples.foreignFile(samples.below(120)));
  for (int insertion = 0; insertion < 6; ++insertion) {
    SCOPED_TRACE(insertion);
    fixture.insertAndCompare(samples.record(samples.title()));
    // The reference is the measure here, not a linear search. The fixture keeps its file between
    // rounds, so each round starts from what the last one left, whether it succeeded or failed.
    fixture.findAndCompare(samples.key());
  }
}

TEST_P(RandomSongFileTest, LookupsAgreeWithALinearSearchInFewReads) {
  SongSamples samples(GetParam() + 2'000'000);
  const Bytes file = samples.sortedFile(samples.below(301));
  const std::vector<RecordBytes> records = recordsOf(file);
  SongFileFixture fixture(file);
  for (int lookup = 0; lookup < 30; ++lookup) {
    const std::string key = samples.key();
    SCOPED_TRACE(key);
    const SongRecord found = fixture.findAndCompare(key);
    const auto stored = std::find_if(records.begin(), records.end(),
                                     [&](const RecordBytes& r) { return titleOfBytes(r) == key; });
    if (stored == records.end()) {
      EXPECT_EQ(found.titleLength, 0);
    } else {
      EXPECT_EQ(library::encodeRecord(found), *stored);
    }
    if (key.empty()) {
      EXPECT_EQ(found.titleLength, 0);
    }
    // The logarithm of 0 is minus infinity, so an empty file is left out. For 300 records the
    // bound is 8.2 + 2, which allows 10 reads; the count covers one lookup, as findAndCompare
    // resets it.
    if (!records.empty()) {
      EXPECT_LE(static_cast<double>(fixture.readCount()),
                std::log2(static_cast<double>(records.size())) + 2);
    }
  }
}

// The end is exclusive: seeds 0 to 299, each run through the three tests above.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomSongFileTest, ::testing::Range(0u, 300u));

std::vector<std::string> titlesIn(const Bytes& file) {
  std::vector<std::string> titles;
  for (const RecordBytes& record : recordsOf(file)) titles.push_back(titleOfBytes(record));
  return titles;
}

// The stored titles are written as they stand, so they must already be in sorted order.
struct PlaceCase {
  std::vector<std::string> stored;
  std::string inserted;
  std::vector<std::string> after;
};

TEST(SongFileTest, InsertionPutsTheRecordAtItsSortedPlace) {
  // Titles sort by their bytes taken as unsigned: "Abc" comes before "abc", a title before a
  // longer one that begins with it, the empty title first, and \xE9 (233) after "z" (122), which
  // signed characters would reverse.
  const PlaceCase cases[] = {
      {{}, "Only", {"Only"}},
      {{"b", "c"}, "a", {"a", "b", "c"}},
      {{"a", "b"}, "c", {"a", "b", "c"}},
      {{"a", "c"}, "b", {"a", "b", "c"}},
      {{"abc"}, "Abc", {"Abc", "abc"}},
      {{" Alpha"}, " Alp", {" Alp", " Alpha"}},
      {{"a"}, "", {"", "a"}},
      {{"x", "\xE9"}, "z", {"x", "z", "\xE9"}},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.inserted);
    SongSamples samples(7);
    std::vector<RecordBytes> records;
    for (const std::string& title : c.stored) records.push_back(samples.record(title));
    MemoryFileSystem files;
    files.put(Name, fileOf(records));
    SongFile songs(files, Name);
    songs.InsertSong(songFrom(samples.record(c.inserted)));
    EXPECT_EQ(titlesIn(*files.contents(Name)), c.after);
    EXPECT_EQ(files.contents(Name)->size(), c.after.size() * RecordSize);
  }
}

TEST(SongFileTest, SameTitleOverwritesInPlaceAndKeepsEverythingElse) {
  SongSamples samples(11);
  const Bytes before = samples.sortedFile(50);
  const std::vector<RecordBytes> records = recordsOf(before);
  MemoryFileSystem files;
  files.put(Name, before);
  SongFile songs(files, Name);

  // The title stays that of record 20, so the insertion has to find that slot and replace it.
  SongRecord update = songFrom(records[20]);
  update.bpm = 133.5f;
  update.cue = 4200;
  songs.InsertSong(update);

  Bytes expected = before;
  const RecordBytes encoded = library::encodeRecord(update);
  // Just the bytes of record 20 change in the expected file; a shift or a change anywhere else
  // fails the comparison.
  std::copy(encoded.begin(), encoded.end(), expected.begin() + 20 * RecordSize);
  EXPECT_EQ(*files.contents(Name), expected);
  EXPECT_EQ(songs.FindSong(update.titleText()).cue, 4200);
}

// A longer journal that is not whole records is no insertion's: lookups and listings read the
// song file, the next insertion removes it, and the user is told of it once.
TEST(SongFileTest, AJournalOfPartRecordsIsPassedOverAndToldOnce) {
  SongSamples samples(12);
  const Bytes before = samples.sortedFile(5);
  MemoryFileSystem files;
  files.put(Name, before);
  // Nine records less 7 bytes: longer than the song file's five records, yet not a multiple of the
  // record size. Both conditions are needed for the case under test.
  Bytes odd = samples.sortedFile(9);
  odd.resize(odd.size() - 7);
  files.put(JournalName, odd);
  std::vector<std::string> told;
  SongFile songs(files, Name, library::BriefLockWaitMs,
                 [&](const std::string& text) { told.push_back(text); });
  const std::vector<RecordBytes> records = recordsOf(before);
  // Two listings and two lookups through one SongFile meet the same journal, and together they may
  // report it once.
  for (int pass = 0; pass < 2; ++pass) {
    std::size_t listed = 0;
    songs.ListSongs([&](const SongRecord&) { ++listed; });
    EXPECT_EQ(listed, records.size());
    EXPECT_EQ(songs.FindSong(songFrom(records[2]).titleText()).titleText(),
              songFrom(records[2]).titleText());
  }
  // Fatal, because front() on an empty vector is undefined.
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told.front(), std::string("the journal ") + JournalName +
                              " is passed over and left as it is: it holds " +
                              std::to_string(odd.size()) + " bytes, not a whole number of records");
  SongRecord added;
  added.setTitle("Added");
  songs.InsertSong(added);
  // The journal is gone and the file has grown from five records to six, so nothing was taken over
  // from the journal.
  EXPECT_EQ(files.names(), std::vector<std::string>{Name});
  EXPECT_EQ(files.contents(Name)->size(), before.size() + RecordSize);
}

TEST(SongFileTest, EmptyFileGetsExactlyOneRecordAndIsNeverSearched) {
  // Each size is less than one record, so the file counts as empty: a lookup makes no read, and
  // the first insertion replaces the stray bytes instead of failing on them.
  for (const std::size_t partial : {0u, 1u, 60u}) {
    SCOPED_TRACE(partial);
    MemoryFileSystem files;
    files.put(Name, Bytes(partial, 0xAB));
    SongFile songs(files, Name);
    EXPECT_EQ(songs.FindSong("x").titleLength, 0);
    EXPECT_EQ(files.readCount(), 0u);

    SongRecord record;
    record.setTitle("First");
    songs.InsertSong(record);
    EXPECT_EQ(*files.contents(Name), fileOf({library::encodeRecord(record)}));
  }
}

TEST(SongFileTest, KeysThatAreEmptyOrLongerThanFortyAreNeverFound) {
  SongSamples samples(3);
  // Fills the longest title exactly. The 41-byte key below begins with it, so a lookup that cut
  // its key to 40 bytes would wrongly find this record.
  const std::string forty(40, 'k');
  MemoryFileSystem files;
  files.put(Name, fileOf({samples.record(""), samples.record(forty)}));
  SongFile songs(files, Name);
  EXPECT_EQ(songs.FindSong("").titleLength, 0);
  EXPECT_EQ(songs.FindSong(forty + "k").titleLength, 0);
  EXPECT_EQ(songs.FindSong(forty).titleText(), forty);
}

TEST(SongFileTest, BpmThatIsNotFiniteComesBackAsItWasStored) {
  MemoryFileSystem files;
  files.put(Name, {});
  SongFile songs(files, Name);
  const std::pair<const char*, float> cases[] = {
      {"inf", std::numeric_limits<float>::infinity()},
      {"minus inf", -std::numeric_limits<float>::infinity()},
      {"nan", std::bit_cast<float>(0x7FC12345u)},
  };
  // All three are stored before any is looked up, so each value also has to survive the insertions
  // after it.
  for (const auto& [title, bpm] : cases) {
    SongRecord record;
    record.setTitle(title);
    record.bpm = bpm;
    songs.InsertSong(record);
  }
  for (const auto& [title, bpm] : cases) {
    // Compared as bits, since a NaN is unequal even to itself and its payload has to come back
    // too.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(songs.FindSong(title).bpm),
              std::bit_cast<std::uint32_t>(bpm));
  }
}

TEST(SongFileTest, APartialRecordAtTheEndFailsOnlyInsertionsThatMoveRecords) {
  SongSamples samples(5);
  Bytes file = fileOf({samples.record("a"), samples.record("c")});
  file.insert(file.end(), {1, 2, 3});
  MemoryFileSystem files;
  files.put(Name, file);
  SongFile songs(files, Name);

  // One title between the stored ones, one after them and one before them. Even "d", which goes
  // behind the last whole record, meets the partial one and fails.
  for (const char* title : {"b", "d", "0"}) {
    SongRecord record;
    record.setTitle(title);
    try {
      songs.InsertSong(record);
      ADD_FAILURE() << title << " was inserted";
    } catch (const base::IoError& error) {
      EXPECT_EQ(error.code(), EndOfFile);
    }
    // A failed insertion leaves the old bytes, the partial record included, and no temporary file
    // or journal.
    EXPECT_EQ(*files.contents(Name), file);
    EXPECT_EQ(files.names(), std::vector<std::string>{Name});
  }

  // The title is already stored, so its record is overwritten in place and nothing moves. The
  // three stray bytes are not in the way, and the file keeps its size.
  SongRecord update;
  update.setTitle("c");
  update.cue = 99;
  songs.InsertSong(update);
  EXPECT_EQ(files.contents(Name)->size(), file.size());
  EXPECT_EQ(songs.FindSong("c").cue, 99);
}

}  // namespace
}  // namespace library_test
