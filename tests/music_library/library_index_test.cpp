// The index: tracks kept across opens, a rescan's changes, tempos kept for a file's version (in
// an index of the last round too), a corrupt database set aside once, a
// database another console writes waited for, a link in its place refused.
#include "music_library/library_index.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "base/errors.h"
#include "music_library/library_files.h"
#include "music_library/private_folder.h"
#include "music_library/rescan.h"

namespace music_library {
namespace {

using music_library_test::MakeTone;
using music_library_test::TempFolder;
using music_library_test::WriteText;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Size 10 and modification time 20 are the file version that the tempo test matches against. The
// tempo is left at its default.
Track trackAt(const std::string& path, const std::string& title) {
  return Track{path, 10, 20, TrackTags{"Artist", title, "Album", 1000}};
}

// Keeps the order of the tracks, so that a comparison of titles checks their order too.
std::vector<std::string> titlesOf(const std::vector<Track>& tracks) {
  std::vector<std::string> titles;
  for (const Track& track : tracks) titles.push_back(track.tags.title);
  return titles;
}

struct Said {
  std::vector<std::string> lines;
  // The function returned holds a pointer to this object, so a Said must outlive the index it is
  // given to. The tests declare it first for that reason.
  std::function<void(const std::string&)> into() {
    return [this](const std::string& line) { lines.push_back(line); };
  }
};

TEST(LibraryIndex, KeepsTracksAcrossOpensAndTakesUpdates) {
  const TempFolder folder;
  Said said;
  {
    // The inner block closes this index, so what the second one shows must have come from the
    // file.
    LibraryIndex index(folder / "library.sqlite", said.into());
    EXPECT_THAT(index.Tracks(), IsEmpty());
    index.Update({trackAt("/m/b.mp3", "B"), trackAt("/m/a.mp3", "A"), trackAt("/m/c.mp3", "C")},
                 {});
  }
  LibraryIndex index(folder / "library.sqlite", said.into());
  // One update both replaces and removes: the row with the same path takes the new title, c goes
  // by its path, and b, which is not named, must stay as it was.
  index.Update({trackAt("/m/a.mp3", "A again")}, {"/m/c.mp3"});
  const std::vector<Track> tracks = index.Tracks();
  // B was handed over before A, so the order expected here is not that of insertion.
  EXPECT_THAT(titlesOf(tracks), ElementsAre("A again", "B"));
  EXPECT_EQ(tracks[1].path, "/m/b.mp3");
  EXPECT_EQ(tracks[1].size, 10);
  EXPECT_EQ(tracks[1].mtimeNs, 20);
  EXPECT_EQ(tracks[1].tags.artist, "Artist");
  EXPECT_EQ(tracks[1].tags.album, "Album");
  EXPECT_EQ(tracks[1].tags.lengthMs, 1000);
  EXPECT_THAT(said.lines, IsEmpty());
}

TEST(LibraryIndex, KeepsATempoForTheVersionOfTheFileItsRowHolds) {
  const TempFolder folder;
  const std::string file = folder / "library.sqlite";
  {
    // An index of the last round, without its tempos.
    sqlite3* old = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &old), SQLITE_OK);
    // This table has no tempo column. Opening it must keep its row and still make room for tempos,
    // without a line said.
    ASSERT_EQ(sqlite3_exec(old,
                           "CREATE TABLE tracks(path TEXT PRIMARY KEY, size INTEGER NOT NULL,"
                           " mtime_ns INTEGER NOT NULL, artist TEXT NOT NULL, title TEXT NOT NULL,"
                           " album TEXT NOT NULL, length_ms INTEGER NOT NULL);"
                           "INSERT INTO tracks VALUES ('/m/a.mp3', 10, 20, '', 'A', '', 1000);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(old);
  }
  Said said;
  LibraryIndex index(file, said.into());
  index.Update({trackAt("/m/b.mp3", "B")}, {});
  Track a = trackAt("/m/a.mp3", "A");
  a.tempo = 124.5F;
  Track otherVersion = trackAt("/m/b.mp3", "B");
  // The row of b holds modification time 20, so a tempo found for time 21 belongs to another
  // version of the file and must not be stored, although path and size agree.
  otherVersion.mtimeNs = 21;
  otherVersion.tempo = 99;
  index.KeepTempos({a, otherVersion});
  // A second index on the same file does the reading while the first is still open, so the tempos
  // must already be in the database and not just in the first one's memory.
  const std::vector<Track> tracks = LibraryIndex(file, said.into()).Tracks();
  ASSERT_THAT(titlesOf(tracks), ElementsAre("A", "B"));
  // 124.5 has an exact binary form, so it comes back equal after being stored.
  EXPECT_EQ(tracks[0].tempo, 124.5F);
  // 0 means that no tempo is known: the 99 was dropped.
  EXPECT_EQ(tracks[1].tempo, 0);
  EXPECT_THAT(said.lines, IsEmpty());
}

// Garbage in place of the database, and a database whose pages past the first are damaged.
void garbage(const std::string& file) {
  // An SQLite database starts with a fixed text that these bytes lack, so SQLite refuses the file
  // as a whole.
  WriteText(file, std::string(8192, 'x'));
}
void damagedPages(const std::string& file) {
  {
    // The block closes the index before its file is damaged, so that no open connection still
    // holds good pages or writes them back.
    LibraryIndex index(file, [](const std::string&) {});
    std::vector<Track> many;
    // So many rows are needed to make the file reach past the damage: their texts alone take over
    // 40000 bytes, and the damage ends at byte 28672.
    for (int i = 0; i < 2000; ++i) many.push_back(trackAt("/m/" + std::to_string(i) + ".mp3", "T"));
    index.Update(many, {});
  }
  // A write-ahead log left behind could supply good copies of the damaged pages.
  std::filesystem::remove(file + "-wal");
  // Opening for reading and writing keeps the contents; for writing alone it would empty the file.
  std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
  // Bytes 12288 to 28671 are overwritten. The start of the file stays whole, so it still looks
  // like a database and fails only when the later pages are read.
  bytes.seekp(4096 * 3);
  bytes << std::string(4096 * 4, '\xA5');
}

// The parameter is the function that puts a damaged file at the path it is given.
class CorruptIndexTest : public ::testing::TestWithParam<void (*)(const std::string&)> {};

TEST_P(CorruptIndexTest, IsSetAsideAndMadeAnewWithOneLine) {
  const TempFolder folder;
  const std::string file = folder / "library.sqlite";
  GetParam()(file);
  Said said;
  LibraryIndex index(file, said.into());
  index.Update({trackAt("/m/a.mp3", "A")}, {});
  // Just the new track: none of the 2000 rows of the damaged database is carried over.
  EXPECT_THAT(titlesOf(index.Tracks()), ElementsAre("A"));
  ASSERT_EQ(said.lines.size(), 1U);
  EXPECT_THAT(said.lines[0], HasSubstr("set aside as " + file + ".corrupt"));
  EXPECT_TRUE(std::filesystem::exists(file + ".corrupt"));
}

INSTANTIATE_TEST_SUITE_P(Damage, CorruptIndexTest, ::testing::Values(garbage, damagedPages));

TEST(LibraryIndex, AnUpdateWaitsForAnotherConsolesWriteAndNothingIsSetAside) {
  const TempFolder folder;
  const std::string file = folder / "library.sqlite";
  Said said;
  LibraryIndex index(file, said.into());
  index.Update({trackAt("/m/a.mp3", "A")}, {});

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once, and the deletion stays uncommitted, so the index
  // cannot write until the COMMIT.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; DELETE FROM tracks;", nullptr, nullptr, nullptr),
            SQLITE_OK);
  // The commit has to come from another thread, because the update below holds this one up until
  // the lock is free.
  std::thread releases([other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  });
  index.Update({trackAt("/m/b.mp3", "B")}, {});
  // The connection may be closed only when the thread has finished using it.
  releases.join();
  sqlite3_close(other);

  // A is gone because the other connection's deletion was committed before B was written.
  EXPECT_THAT(titlesOf(index.Tracks()), ElementsAre("B"));
  EXPECT_THAT(said.lines, IsEmpty());
  // A locked database must not be taken for a corrupt one.
  EXPECT_FALSE(std::filesystem::exists(file + ".corrupt"));
}

TEST(LibraryIndex, ALinkInTheDatabasesPlaceIsRefusedAndItsTargetLeftAlone) {
  const TempFolder folder;
  WriteText(folder / "target", "precious");
  std::filesystem::create_symlink(folder / "target", folder / "library.sqlite");
  // The target is no database either, so an index that followed the link would meet a damaged file
  // and might move or replace it. The refusal has to come before that.
  EXPECT_THROW(LibraryIndex(folder / "library.sqlite", [](const std::string&) {}), base::IoError);
  std::ifstream target(folder / "target");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(target), {}), "precious");
}

TEST(PrivateFolder, IsMadeForTheUserAlone) {
  const TempFolder folder;
  // Neither "share" nor "corvane" exists yet, so the parent has to be made as well.
  MakePrivateFolder(folder / "share/corvane");
  struct stat made {};
  ASSERT_EQ(::stat((folder / "share/corvane").c_str(), &made), 0);
  // The mask drops the bits for the file's type and leaves the permissions.
  EXPECT_EQ(made.st_mode & 0777, 0700U);
  // A second call finds the folder already there with the right mode and must accept it without
  // throwing.
  MakePrivateFolder(folder / "share/corvane");
}

TEST(PrivateFolder, RefusesALinkAFileAndAFolderOthersMayWrite) {
  const TempFolder folder;
  std::filesystem::create_directory(folder / "real");
  // The link leads to a proper folder, so it is refused for being a link and not for what it
  // points to.
  std::filesystem::create_directory_symlink(folder / "real", folder.path() / "link");
  WriteText(folder / "file", "");
  // The mode is set separately because the umask cuts the one given at creation: with 022, 0777
  // would become 0755.
  std::filesystem::create_directory(folder / "shared");
  ::chmod((folder / "shared").c_str(), 0777);
  for (const char* name : {"link", "file", "shared"})
    EXPECT_THROW(MakePrivateFolder(folder / name), base::IoError) << name;
}

TEST(Rescan, NewFilesAppearChangedAreReadAgainVanishedGo) {
  const TempFolder folder;
  for (const char* name : {"kept.wav", "changed.wav", "new.wav"}) MakeTone(folder / name);
  const std::atomic<bool> stop = false;
  const std::vector<FoundFile> found = ScanFolders(
      {folder.path().string()}, [](const std::string&) {}, stop);
  std::vector<Track> indexed;
  for (const FoundFile& file : found) {
    if (file.path.ends_with("new.wav")) continue;
    // The stored title tells whether a file was read. The tones have no tags, so reading one gives
    // its file name as the title, while an untouched row keeps "as indexed".
    Track track{file.path, file.size, file.mtimeNs, TrackTags{"", "as indexed", "", 0}};
    // One nanosecond of difference is enough for the file to count as changed.
    if (file.path.ends_with("changed.wav")) ++track.mtimeNs;
    indexed.push_back(track);
  }
  indexed.push_back(trackAt(folder / "vanished.wav", "vanished"));
  // A file found by the walk that goes before its tags are read.
  std::vector<FoundFile> walked = found;
  // It was never indexed and cannot be read, so it must appear in none of the three results.
  walked.push_back({folder / "going.wav", 10, 20});

  const Rescanned rescanned = Rescan(indexed, {folder.path().string()}, walked, stop);
  // The tracks come by path: changed.wav, kept.wav with its stored title, then new.wav.
  EXPECT_THAT(titlesOf(rescanned.tracks), ElementsAre("changed.wav", "as indexed", "new.wav"));
  EXPECT_THAT(titlesOf(rescanned.read), ElementsAre("changed.wav", "new.wav"));
  EXPECT_THAT(rescanned.gone, ElementsAre(folder / "vanished.wav"));
}

}  // namespace
}  // namespace music_library
