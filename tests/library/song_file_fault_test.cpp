// Every file action of the song file made to fail in turn: the error comes with its code, no
// handle stays open, and the song file holds its old records or the complete new ones.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "library/memory_file_system.h"
#include "library/record_by_record_song_file.h"
#include "library/song_file.h"
#include "library/song_samples.h"
#include "ui/errors.h"

namespace library_test {
namespace {

using library::SongFile;
using library::SongRecord;

constexpr const char* Name = "Songs.CVN";
constexpr platform::SystemError InjectedBase = 5000;

using Operation = std::function<void(SongFile&)>;

// Runs `operation` once with every action working, then once for each of its actions made to
// fail; `check` sees the song file's contents after each failed run.
void failEachAction(const std::optional<Bytes>& start, const Operation& operation,
                    const std::function<void(const std::optional<Bytes>&)>& check, bool andLater) {
  MemoryFileSystem counting;
  if (start) counting.put(Name, *start);
  SongFile countingSongs(counting, Name);
  operation(countingSongs);
  const std::size_t actions = counting.actionCount();
  ASSERT_GT(actions, 0u);

  for (std::size_t failing = 0; failing < actions; ++failing) {
    SCOPED_TRACE("failing action " + std::to_string(failing) + " of " + std::to_string(actions));
    MemoryFileSystem files;
    if (start) files.put(Name, *start);
    SongFile songs(files, Name);
    const platform::SystemError code = InjectedBase + static_cast<platform::SystemError>(failing);
    files.failAction(failing, code, andLater);
    try {
      operation(songs);
      ADD_FAILURE() << "no error reported";
    } catch (const ui::IoError& error) {
      EXPECT_EQ(error.code(), code);
    }
    EXPECT_EQ(files.openHandles(), 0);
    check(files.contents(Name));
    if (!andLater) {
      const std::vector<std::string> expectedNames =
          files.contents(Name) ? std::vector<std::string>{Name} : std::vector<std::string>{};
      EXPECT_EQ(files.names(), expectedNames) << "the temporary file was left behind";
    }

    // The next try with every action working completes as if nothing had happened.
    files.noFailures();
    files.put(Name, start.value_or(Bytes{}));
    operation(songs);
    EXPECT_EQ(files.contents(Name), counting.contents(Name));
  }
}

struct InsertCase {
  const char* name;
  std::size_t records;
  int titleKind;  // 0 a new title, 1 the title of a stored record, 2 before all, 3 after all
};

class InsertFaultTest : public ::testing::TestWithParam<std::tuple<InsertCase, bool>> {};

TEST_P(InsertFaultTest, NoRecordIsLostOrDoubled) {
  const auto& [insert, andLater] = GetParam();
  SongSamples samples(42);
  const Bytes before = samples.sortedFile(insert.records);
  std::string title = "Between";
  if (insert.titleKind == 1) title = titleOfBytes(recordsOf(before)[insert.records / 2]);
  if (insert.titleKind == 2) title = "";
  if (insert.titleKind == 3) title = std::string(40, '\xFF');
  const library::RecordBytes record = samples.record(title);

  RecordByRecordSongFile reference(before);
  ASSERT_TRUE(reference.InsertSong(record));
  const Bytes after = reference.bytes();
  const Operation insertRecord = [&](SongFile& songs) {
    songs.InsertSong(library::decodeRecord(record));
  };
  failEachAction(
      before, insertRecord,
      [&](const std::optional<Bytes>& contents) {
        ASSERT_TRUE(contents);
        EXPECT_TRUE(*contents == before || *contents == after)
            << "song file of " << contents->size() << " bytes is neither old nor new";
      },
      andLater);
}

const InsertCase InsertCases[] = {
    {"IntoEmptyFile", 0, 0}, {"NewTitle", 9000, 0}, {"SameTitle", 9000, 1},
    {"BeforeAll", 9000, 2},  {"AfterAll", 9000, 3}, {"OneRecord", 1, 0},
};

INSTANTIATE_TEST_SUITE_P(Inserts, InsertFaultTest,
                         ::testing::Combine(::testing::ValuesIn(InsertCases), ::testing::Bool()),
                         [](const auto& testCase) {
                           return std::string(std::get<0>(testCase.param).name) +
                                  (std::get<1>(testCase.param) ? "AndEveryLaterAction" : "Once");
                         });

TEST(SongFileFaultTest, FailedLookupsLeaveTheFileAsItWas) {
  SongSamples samples(8);
  const Bytes before = samples.sortedFile(300);
  const std::string stored = titleOfBytes(recordsOf(before)[123]);
  for (const std::string& key : {stored, std::string("missing")}) {
    SCOPED_TRACE(key);
    failEachAction(
        before, [&](SongFile& songs) { songs.FindSong(key); },
        [&](const std::optional<Bytes>& contents) { EXPECT_EQ(contents, before); }, false);
  }
}

TEST(SongFileFaultTest, FailedStartUpCheckNeverEmptiesAStoredFile) {
  SongSamples samples(9);
  const Bytes before = samples.sortedFile(40);
  for (const bool andLater : {false, true}) {
    failEachAction(
        before, [](SongFile& songs) { songs.EnsureExists(); },
        [&](const std::optional<Bytes>& contents) { EXPECT_EQ(contents, before); }, andLater);
    failEachAction(
        std::nullopt, [](SongFile& songs) { songs.EnsureExists(); },
        [](const std::optional<Bytes>& contents) { EXPECT_TRUE(!contents || contents->empty()); },
        andLater);
  }
}

TEST(SongFileTest, OpenOrCreateOpensAnExistingFileOrCreatesAMissingOne) {
  MemoryFileSystem files;
  SongFile songs(files, Name);
  songs.EnsureExists();
  EXPECT_EQ(files.contents(Name), Bytes{});

  files.put(Name, Bytes(61, 7));
  const auto held = songs.OpenOrCreate();
  EXPECT_EQ(files.contents(Name), Bytes(61, 7));
  EXPECT_EQ(files.openHandles(), 1);

  // SAVE holds its handle while it inserts.
  SongRecord record;
  record.setTitle("Held");
  songs.InsertSong(record);
  EXPECT_EQ(files.contents(Name)->size(), 122u);
  EXPECT_EQ(held->close(), 0u);
}

TEST(SongFileTest, AMissingFileFailsLookupAndInsertionWithFileNotFound) {
  MemoryFileSystem files;
  SongFile songs(files, Name);
  const Operation operations[] = {[](SongFile& s) { s.FindSong("x"); },
                                  [](SongFile& s) { s.InsertSong(SongRecord{}); }};
  for (const Operation& operation : operations) {
    try {
      operation(songs);
      ADD_FAILURE() << "no error reported";
    } catch (const ui::IoError& error) {
      EXPECT_EQ(error.code(), FileNotFound);
      EXPECT_THAT(error.what(), ::testing::HasSubstr("opening the song file"));
    }
    EXPECT_TRUE(files.names().empty());
  }
}

}  // namespace
}  // namespace library_test
