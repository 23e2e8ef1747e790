// Every file action of the song file made to fail in turn: the error comes with its code, no
// handle stays open, and the song file holds its old records or the complete new ones.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>

#include "base/errors.h"
#include "library/memory_file_system.h"
#include "library/record_by_record_song_file.h"
#include "library/song_file.h"
#include "library/song_samples.h"

namespace library_test {
namespace {

using library::SongFile;
using library::SongRecord;

constexpr const char* Name = "Songs.CVN";
constexpr platform::SystemError InjectedBase = 5000;

// The insertion's copies are named by the file system from this on.
constexpr const char* CopyPrefix = "Songs.CVN.tmp";
constexpr const char* JournalName = "Songs.CVN.new";

using Operation = std::function<void(SongFile&)>;
using Check = std::function<void(const std::optional<Bytes>&)>;

// How the failures come: one action alone, or that action and every one after it (which is
// also what a process stopped there leaves, its handles closed by the system); and whether
// SAVE holds its handle meanwhile on a file system that then refuses to replace the song file.
struct Faults {
  bool andLater = false;
  bool heldBySave = false;
};

bool contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// A journal left behind once the operation completed: the complete new contents, or the update
// of one record that the new contents hold.
bool isFinishedJournal(const Bytes& journal, const std::optional<Bytes>& completed) {
  if (!completed) return false;
  if (journal == *completed) return true;
  const std::vector<library::RecordBytes> records = recordsOf(*completed);
  return journal.size() == library::RecordSize &&
         std::any_of(records.begin(), records.end(), [&](const library::RecordBytes& record) {
           return std::equal(record.begin(), record.end(), journal.begin());
         });
}

bool containsCopy(const std::vector<std::string>& names) {
  return std::any_of(names.begin(), names.end(),
                     [](const std::string& name) { return name.starts_with(CopyPrefix); });
}

// Runs `operation` once with every action working, then once for each of its actions made to
// fail. After each failed run the error carries the injected code and the file's name, and no
// handle of the operation stays open; then the start-up check, with every action working,
// finishes whatever was cut short, `check` sees the song file, and no journal is left; a second
// run of the operation completes as if nothing had happened.
void failEachAction(const std::optional<Bytes>& start, const Operation& operation,
                    const Check& check, Faults faults) {
  const auto prepare = [&](MemoryFileSystem& files, SongFile& songs) {
    if (start) files.put(Name, *start);
    if (faults.heldBySave) files.refuseReplacingOpenFiles();
    std::unique_ptr<platform::File> held;
    if (faults.heldBySave) held = songs.OpenOrCreate();
    files.resetCounts();
    return held;
  };
  MemoryFileSystem counting;
  SongFile countingSongs(counting, Name);
  const auto countingHeld = prepare(counting, countingSongs);
  operation(countingSongs);
  const std::size_t actions = counting.actionCount();
  ASSERT_GT(actions, 0u);
  const std::optional<Bytes> completed = counting.contents(Name);
  ASSERT_EQ(counting.names(), std::vector<std::string>{Name});

  for (std::size_t failing = 0; failing < actions; ++failing) {
    SCOPED_TRACE("failing action " + std::to_string(failing) + " of " + std::to_string(actions));
    MemoryFileSystem files;
    SongFile songs(files, Name);
    const auto held = prepare(files, songs);
    const int heldHandles = held ? 1 : 0;
    const platform::SystemError code = InjectedBase + static_cast<platform::SystemError>(failing);
    files.failAction(failing, code, faults.andLater);
    try {
      operation(songs);
      // Only a refused replace may fail alone without an error, and the journal takes over; or
      // the removal of the journal once it is finished, which the next writer removes.
      EXPECT_FALSE(faults.andLater) << "no error reported";
      EXPECT_EQ(files.contents(Name), completed);
      const std::vector<std::string> names = files.names();
      if (contains(names, JournalName)) {
        EXPECT_TRUE(isFinishedJournal(*files.contents(JournalName), completed))
            << "an unfinished journal was left";
      }
      EXPECT_EQ(names.size(), contains(names, JournalName) ? 2u : 1u);
    } catch (const base::IoError& error) {
      EXPECT_EQ(error.code(), code);
      // The song file, its temporary file or its journal, by name.
      EXPECT_THAT(error.what(), ::testing::HasSubstr(Name));
    }
    EXPECT_EQ(files.openHandles(), heldHandles);
    if (!faults.andLater) {
      EXPECT_FALSE(containsCopy(files.names())) << "the temporary file was left behind";
    }

    files.noFailures();
    songs.EnsureExists();
    check(files.contents(Name));
    EXPECT_FALSE(contains(files.names(), JournalName)) << "the journal was left behind";
    operation(songs);
    EXPECT_EQ(files.contents(Name), completed);
    EXPECT_EQ(files.openHandles(), heldHandles);
  }
}

struct InsertCase {
  const char* name;
  std::size_t records;
  int titleKind;  // 0 a new title, 1 the title of a stored record, 2 before all, 3 after all
};

class InsertFaultTest : public ::testing::TestWithParam<std::tuple<InsertCase, bool, bool>> {};

TEST_P(InsertFaultTest, NoRecordIsLostOrDoubled) {
  const auto& [insert, andLater, heldBySave] = GetParam();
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
  // A stored song's record written in place and cut short, with its undo, is finished by the
  // next writer from the journal written first.
  failEachAction(before, insertRecord,
                 [&](const std::optional<Bytes>& contents) {
                   ASSERT_TRUE(contents);
                   EXPECT_TRUE(*contents == before || *contents == after)
                       << "song file of " << contents->size() << " bytes is neither old nor new";
                 },
                 {andLater, heldBySave});
}

const InsertCase InsertCases[] = {
    {"IntoEmptyFile", 0, 0}, {"NewTitle", 9000, 0}, {"SameTitle", 9000, 1},
    {"BeforeAll", 9000, 2},  {"AfterAll", 9000, 3}, {"OneRecord", 1, 0},
};

INSTANTIATE_TEST_SUITE_P(Inserts, InsertFaultTest,
                         ::testing::Combine(::testing::ValuesIn(InsertCases), ::testing::Bool(),
                                            ::testing::Bool()),
                         [](const auto& testCase) {
                           return std::string(std::get<0>(testCase.param).name) +
                                  (std::get<1>(testCase.param) ? "AndEveryLaterAction" : "Once") +
                                  (std::get<2>(testCase.param) ? "WhileSaveHoldsIt" : "");
                         });

TEST(SongFileFaultTest, FailedLookupsAndListingsLeaveTheFileAsItWas) {
  SongSamples samples(8);
  const Bytes before = samples.sortedFile(9000);
  const std::string stored = titleOfBytes(recordsOf(before)[123]);
  const Check unchanged = [&](const std::optional<Bytes>& contents) {
    EXPECT_EQ(contents, before);
  };
  for (const std::string& key : {stored, std::string("missing")}) {
    SCOPED_TRACE(key);
    failEachAction(before, [&](SongFile& songs) { songs.FindSong(key); }, unchanged, {});
  }
  failEachAction(before, [](SongFile& songs) { songs.ListSongs([](const SongRecord&) {}); },
                 unchanged, {});
}

TEST(SongFileFaultTest, FailedStartUpCheckNeverEmptiesAStoredFile) {
  SongSamples samples(9);
  const Bytes before = samples.sortedFile(40);
  for (const bool andLater : {false, true}) {
    failEachAction(
        before, [](SongFile& songs) { songs.EnsureExists(); },
        [&](const std::optional<Bytes>& contents) { EXPECT_EQ(contents, before); }, {andLater});
    failEachAction(
        std::nullopt, [](SongFile& songs) { songs.EnsureExists(); },
        [](const std::optional<Bytes>& contents) { EXPECT_EQ(contents, Bytes{}); }, {andLater});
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
  EXPECT_EQ(held->close(), 0u);
}

// SAVE holds its handle while it inserts, and the file system refuses to replace a file held
// open: every insertion still leaves the complete new file, which SAVE's handle sees too.
TEST(SongFileTest, InsertionsWhileSaveHoldsItsHandleLeaveTheCompleteNewFile) {
  SongSamples samples(21);
  Bytes expected = samples.sortedFile(5000);
  MemoryFileSystem files;
  files.refuseReplacingOpenFiles();
  files.put(Name, expected);
  SongFile songs(files, Name);
  for (const std::string& title :
       {std::string("Middle"), titleOfBytes(recordsOf(expected)[17]), std::string(""),
        std::string(40, '\xFF'), std::string("Middle")}) {
    SCOPED_TRACE(title);
    const library::RecordBytes record = samples.record(title);
    RecordByRecordSongFile reference(expected);
    ASSERT_TRUE(reference.InsertSong(record));
    expected = reference.bytes();

    const auto held = songs.OpenOrCreate();
    songs.InsertSong(library::decodeRecord(record));
    EXPECT_EQ(files.contents(Name), expected);
    EXPECT_EQ(files.names(), std::vector<std::string>{Name});
    EXPECT_EQ(files.openHandles(), 1);
    std::uint64_t seen = 0;
    ASSERT_EQ(held->size(seen), 0u);
    EXPECT_EQ(seen, expected.size());
    EXPECT_EQ(held->close(), 0u);
  }
}

// An overwrite from the journal stopped at any action, then the overwrite that finishes it
// stopped at any of its actions, is finished by whichever writer comes next; a reader meanwhile
// sees the new contents whole, from the journal, and writes nothing.
class InterruptedOverwriteTest : public ::testing::Test {
 protected:
  struct State {
    std::optional<Bytes> song;
    Bytes journal;
  };

  void SetUp() override {
    SongSamples samples(5);
    before_ = samples.sortedFile(5000);
    record_ = samples.record("Stopped");
    RecordByRecordSongFile reference(before_);
    ASSERT_TRUE(reference.InsertSong(record_));
    after_ = reference.bytes();
  }

  // What an insertion stopped before each of its actions leaves, wherever a journal is left.
  std::vector<State> stoppedAfterTheCommit() const {
    std::vector<State> states;
    for (std::size_t stop = 0;; ++stop) {
      MemoryFileSystem files;
      files.put(Name, before_);
      files.refuseReplacingOpenFiles();
      SongFile songs(files, Name);
      const auto held = songs.OpenOrCreate();
      files.resetCounts();
      files.failAction(stop, InjectedBase, true);
      try {
        songs.InsertSong(library::decodeRecord(record_));
        break;
      } catch (const base::IoError&) {
      }
      if (const auto journal = files.contents(JournalName)) {
        states.push_back({files.contents(Name), *journal});
      }
    }
    return states;
  }

  void put(MemoryFileSystem& files, const State& state) const {
    if (state.song) files.put(Name, *state.song);
    files.put(JournalName, state.journal);
  }

  Bytes before_;
  Bytes after_;
  library::RecordBytes record_{};
};

TEST_F(InterruptedOverwriteTest, TheNextOperationFinishesIt) {
  std::vector<State> states = stoppedAfterTheCommit();
  ASSERT_GT(states.size(), 5u);
  EXPECT_TRUE(std::any_of(states.begin(), states.end(), [&](const State& state) {
    return state.song != before_ && state.song != after_;
  })) << "no state with the overwrite half done";
  // The song file removed by hand while the journal was left.
  states.push_back({std::nullopt, after_});

  // Each operation, and whether it writes: a reader is checked on what it saw.
  const std::size_t afterCount = after_.size() / library::RecordSize;
  const std::tuple<const char*, bool, Operation> operations[] = {
      {"FindSong", false,
       [](SongFile& songs) { EXPECT_NE(songs.FindSong("Stopped").titleLength, 0); }},
      {"InsertSong", true,
       [&](SongFile& songs) { songs.InsertSong(library::decodeRecord(record_)); }},
      {"EnsureExists", true, [](SongFile& songs) { songs.EnsureExists(); }},
      {"OpenOrCreate", true, [](SongFile& songs) { EXPECT_EQ(songs.OpenOrCreate()->close(), 0u); }},
      {"ListSongs", false,
       [&](SongFile& songs) {
         std::size_t listed = 0;
         songs.ListSongs([&](const SongRecord&) { ++listed; });
         EXPECT_EQ(listed, afterCount);
       }},
  };
  for (std::size_t index = 0; index < states.size(); ++index) {
    MemoryFileSystem counting;
    put(counting, states[index]);
    SongFile countingSongs(counting, Name);
    countingSongs.EnsureExists();
    const std::size_t recoveryActions = counting.actionCount();
    for (std::size_t stop = 0; stop < recoveryActions; ++stop) {
      // The operations take turns, so each meets overwrites stopped at many places.
      const auto& [operationName, writes, operation] =
          operations[(index + stop) % std::size(operations)];
      SCOPED_TRACE("state " + std::to_string(index) + ", recovery stopped before action " +
                   std::to_string(stop) + ", then " + operationName);
      MemoryFileSystem files;
      put(files, states[index]);
      SongFile songs(files, Name);
      files.failAction(stop, InjectedBase, true);
      EXPECT_THROW(songs.EnsureExists(), base::IoError);
      EXPECT_EQ(files.openHandles(), 0);
      files.noFailures();
      const std::optional<Bytes> stopped = files.contents(Name);
      operation(songs);
      EXPECT_EQ(files.openHandles(), 0);
      if (!writes) {
        EXPECT_EQ(files.contents(Name), stopped) << "a reader wrote";
        songs.EnsureExists();
      }
      EXPECT_EQ(files.contents(Name), after_);
      EXPECT_EQ(files.names(), std::vector<std::string>{Name});
    }
  }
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
    } catch (const base::IoError& error) {
      EXPECT_EQ(error.code(), FileNotFound);
      EXPECT_EQ(std::string(error.what()), "cannot open Songs.CVN: The file is not there (2)");
    }
    EXPECT_TRUE(files.names().empty());
  }
}

}  // namespace
}  // namespace library_test
