// The scan against an index other starts and other consoles share: the rows of folders not
// scanned stay, only files really gone go, two consoles scanning at once keep each other's rows,
// and a tempo found after the scan is in the index at the next start.
#include "music_library/background_scan.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "music_library/library_files.h"
#include "music_library/library_index.h"

namespace music_library {
namespace {

using music_library_test::TempFolder;
using music_library_test::WriteText;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;
using ::testing::UnorderedElementsAre;

// Two music folders of two files each (not audio: their names are their titles), an index, and
// no song file or tempo cache.
struct TwoFolders {
  TwoFolders() {
    for (const std::string name : {"A", "B"}) {
      std::filesystem::create_directory(folder / name);
      for (const std::string track : {"1", "2"})
        WriteText(folder / (name + "/" + track + ".flac"), name);
    }
  }
  std::string a() const { return folder / "A"; }
  std::string b() const { return folder / "B"; }
  std::string index() const { return folder / "data/library.sqlite"; }
  TempoSources tempos() const { return {folder / "Songs.CVN", "", {70, 180}}; }

  std::vector<std::string> indexedPaths() const {
    std::vector<std::string> paths;
    for (const Track& track : LibraryIndex(index(), [](const std::string&) {}).Tracks())
      paths.push_back(track.path);
    return paths;
  }

  TempFolder folder;
};

// A start of the library on those folders, run to the end of its scan: what it handed over
// last and what it said.
struct Start {
  Start(const TwoFolders& set, std::vector<std::string> folders)
      : scan(
            set.index(), std::move(folders), set.tempos(), [this] { wake(); },
            [this](const std::string& line) {
              const std::lock_guard held(lock);
              said.push_back(line);
            }) {}

  // Under the lock, so that a wake between the waiter's look and its wait is not lost.
  void wake() {
    { const std::lock_guard held(lock); }
    woken.notify_all();
  }
  void waitForTheEnd() {
    std::unique_lock held(lock);
    ASSERT_TRUE(woken.wait_for(held, std::chrono::seconds(60), [this] { return scan.Finished(); }));
    held.unlock();
    while (std::optional<TableRows> rows = scan.Take()) last = std::move(*rows);
    tempos = scan.TakeTempos().value_or(tempos);
  }
  std::vector<std::string> paths() const {
    std::vector<std::string> shown;
    for (std::size_t row = 0; row < last.size(); ++row) shown.push_back(last.path(row));
    return shown;
  }

  std::mutex lock;
  std::condition_variable woken;
  std::vector<std::string> said;
  TableRows last;
  std::unordered_map<std::string, float> tempos;
  BackgroundScan scan;  // last: its thread uses everything above
};

TEST(BackgroundScan, AStartOnOneFolderKeepsTheOtherFoldersRowsAndTempos) {
  const TwoFolders set;
  {
    Start both(set, {set.a(), set.b()});
    both.waitForTheEnd();
    EXPECT_THAT(both.paths(), ElementsAre(set.a() + "/1.flac", set.a() + "/2.flac",
                                          set.b() + "/1.flac", set.b() + "/2.flac"));
    // A tempo the console found, kept as the library closes.
    both.scan.KeepTempos({{set.b() + "/2.flac", 123.5F}});
  }
  std::filesystem::remove(set.a() + "/2.flac");
  {
    Start one(set, {set.a()});
    one.waitForTheEnd();
    EXPECT_THAT(one.paths(), ElementsAre(set.a() + "/1.flac"));
    EXPECT_THAT(one.said, IsEmpty());
  }
  EXPECT_THAT(set.indexedPaths(),
              ElementsAre(set.a() + "/1.flac", set.b() + "/1.flac", set.b() + "/2.flac"));
  Start again(set, {set.a(), set.b()});
  again.waitForTheEnd();
  EXPECT_THAT(again.tempos, UnorderedElementsAre(Pair(set.b() + "/2.flac", 123.5F)));
}

TEST(BackgroundScan, AFolderNotThereNowKeepsItsRows) {
  const TwoFolders set;
  {
    Start both(set, {set.a(), set.b()});
    both.waitForTheEnd();
  }
  std::filesystem::rename(set.b(), set.folder / "B elsewhere");  // a drive not mounted
  Start one(set, {set.a(), set.b()});
  one.waitForTheEnd();
  EXPECT_THAT(one.paths(), ElementsAre(set.a() + "/1.flac", set.a() + "/2.flac"));
  EXPECT_EQ(set.indexedPaths().size(), 4U);
}

TEST(BackgroundScan, TwoConsolesAtOnceTakeTurnsAndKeepEachOthersRows) {
  const TwoFolders set;
  {
    Start both(set, {set.a(), set.b()});
    both.waitForTheEnd();
  }
  // A third writer holds the index while both consoles start, so that their writes meet.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(set.index().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  WriteText(set.a() + "/3.flac", "A");
  WriteText(set.b() + "/3.flac", "B");
  {
    Start first(set, {set.a()});
    Start second(set, {set.b()});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    first.waitForTheEnd();
    second.waitForTheEnd();
    EXPECT_THAT(first.paths(),
                ElementsAre(set.a() + "/1.flac", set.a() + "/2.flac", set.a() + "/3.flac"));
    EXPECT_THAT(second.paths(),
                ElementsAre(set.b() + "/1.flac", set.b() + "/2.flac", set.b() + "/3.flac"));
    EXPECT_THAT(first.said, IsEmpty());
    EXPECT_THAT(second.said, IsEmpty());
  }
  sqlite3_close(other);
  EXPECT_EQ(set.indexedPaths().size(), 6U);
}

TEST(BackgroundScan, AnIndexHeldPastTheBusyTimeoutIsSaidAndTheTracksFoundAreShown) {
  const TwoFolders set;
  {
    Start both(set, {set.a(), set.b()});
    both.waitForTheEnd();
  }
  WriteText(set.a() + "/3.flac", "A");
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(set.index().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  {
    Start held(set, {set.a()});
    held.waitForTheEnd();
    EXPECT_THAT(held.paths(),
                ElementsAre(set.a() + "/1.flac", set.a() + "/2.flac", set.a() + "/3.flac"));
    ASSERT_EQ(held.said.size(), 1U);
    EXPECT_THAT(held.said[0], ::testing::HasSubstr("database is locked"));
    EXPECT_THAT(held.said[0], ::testing::HasSubstr("the tracks found are shown"));
  }
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(set.indexedPaths().size(), 4U);
}

}  // namespace
}  // namespace music_library
