// The POSIX file system on real files: reading and writing, errno codes, two handles on one
// file, and a replace while another handle holds the file.
#include "posix/file_system.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "base/errors.h"
#include "library/song_file.h"
#include "posix/temp_folder.h"

namespace posix_test {
namespace {

using platform::SystemError;

class PosixFileSystemTest : public ::testing::Test {
 protected:
  std::unique_ptr<platform::File> open(const std::string& name) {
    std::unique_ptr<platform::File> file;
    EXPECT_EQ(files_.openExisting(folder_ / name, file), 0u);
    return file;
  }

  std::unique_ptr<platform::File> create(const std::string& name, const std::string& text) {
    std::unique_ptr<platform::File> file;
    EXPECT_EQ(files_.create(folder_ / name, file), 0u);
    if (file) {
      EXPECT_EQ(file->write(text.data(), text.size()), 0u);
    }
    return file;
  }

  static std::string readAll(platform::File& file) {
    std::uint64_t size = 0;
    EXPECT_EQ(file.size(size), 0u);
    std::string text(size, '\0');
    std::size_t got = 0;
    EXPECT_EQ(file.seek(0), 0u);
    EXPECT_EQ(file.read(text.data(), text.size(), got), 0u);
    return text;
  }

  std::string contentsOf(const std::string& name) const {
    std::ifstream in(folder_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  TempFolder folder_;
  posix::FileSystem files_;
};

TEST_F(PosixFileSystemTest, WritesSeeksReadsAndSizes) {
  auto file = create("a", "hello world");
  EXPECT_EQ(file->seek(6), 0u);
  char word[5] = {};
  std::size_t got = 0;
  EXPECT_EQ(file->read(word, 5, got), 0u);
  EXPECT_EQ(std::string(word, 5), "world");
  EXPECT_EQ(got, 5u);
  EXPECT_EQ(file->flush(), 0u);
  EXPECT_EQ(file->close(), 0u);
  EXPECT_EQ(contentsOf("a"), "hello world");
}

TEST_F(PosixFileSystemTest, AReadPastTheEndFailsWithEioAndTellsWhatArrived) {
  auto file = create("a", "hello world");
  EXPECT_EQ(file->seek(6), 0u);
  char buffer[20] = {};
  std::size_t got = 0;
  EXPECT_EQ(file->read(buffer, sizeof buffer, got), static_cast<SystemError>(EIO));
  EXPECT_EQ(got, 5u);
  EXPECT_EQ(file->seek(40), 0u);
  EXPECT_EQ(file->read(buffer, 1, got), static_cast<SystemError>(EIO));
  EXPECT_EQ(got, 0u);
}

TEST_F(PosixFileSystemTest, ReportsTheSystemsErrorCodes) {
  std::unique_ptr<platform::File> file;
  EXPECT_EQ(files_.openExisting(folder_ / "missing", file), static_cast<SystemError>(ENOENT));
  EXPECT_EQ(file, nullptr);
  EXPECT_EQ(files_.create(folder_ / "no/such/folder", file), static_cast<SystemError>(ENOENT));
  EXPECT_EQ(files_.openOrCreate(folder_ / "no/such/folder", file),
            static_cast<SystemError>(ENOENT));
  EXPECT_EQ(files_.replace(folder_ / "missing", folder_ / "other"),
            static_cast<SystemError>(ENOENT));
  EXPECT_EQ(files_.remove(folder_ / "missing"), static_cast<SystemError>(ENOENT));
  EXPECT_EQ(files_.openExisting(folder_.path(), file), static_cast<SystemError>(EISDIR));
}

TEST_F(PosixFileSystemTest, TellsWhetherAFileExistsAndFailsWhenItCannotTell) {
  create("a", "here")->close();
  std::filesystem::create_symlink(folder_ / "loop", folder_ / "loop");
  const struct {
    const char* name;
    SystemError error;
    bool found;
  } cases[] = {
      {"a", 0, true},        {"missing", 0, false},  {"no/such/file", 0, false},
      {"a/below", 0, false}, {"loop", ELOOP, false},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    bool found = !row.found;
    EXPECT_EQ(files_.exists(folder_ / row.name, found), row.error);
    EXPECT_EQ(found, row.found);
  }
}

TEST_F(PosixFileSystemTest, CreateTruncatesOpenOrCreateNeverDoes) {
  create("a", "old contents")->close();
  std::unique_ptr<platform::File> file;
  EXPECT_EQ(files_.openOrCreate(folder_ / "a", file), 0u);
  EXPECT_EQ(readAll(*file), "old contents");
  EXPECT_EQ(files_.openOrCreate(folder_ / "b", file), 0u);
  EXPECT_EQ(readAll(*file), "");
  EXPECT_TRUE(std::filesystem::exists(folder_ / "b"));
  create("a", "");
  EXPECT_EQ(contentsOf("a"), "");
}

TEST_F(PosixFileSystemTest, TwoHandlesReadAndWriteTheSameFile) {
  auto first = create("a", "0123456789");
  auto second = open("a");
  EXPECT_EQ(second->seek(2), 0u);
  EXPECT_EQ(second->write("ab", 2), 0u);
  EXPECT_EQ(readAll(*first), "01ab456789");
  EXPECT_EQ(first->write("XYZ", 3), 0u);
  EXPECT_EQ(readAll(*second), "01ab456789XYZ");
}

TEST_F(PosixFileSystemTest, ReplaceWhileAnotherHandleHoldsTheFile) {
  auto held = create("target", "old");
  create("new", "brand new")->close();
  EXPECT_EQ(files_.replace(folder_ / "new", folder_ / "target"), 0u);

  EXPECT_FALSE(std::filesystem::exists(folder_ / "new"));
  EXPECT_EQ(contentsOf("target"), "brand new");
  // The handle held keeps the old file, and what it writes does not reach the new one.
  EXPECT_EQ(readAll(*held), "old");
  EXPECT_EQ(held->write("!", 1), 0u);
  EXPECT_EQ(held->close(), 0u);
  EXPECT_EQ(contentsOf("target"), "brand new");
}

TEST_F(PosixFileSystemTest, SongFileOnRealFilesWhileSaveHoldsItsHandle) {
  library::SongFile songs(files_, folder_ / library::SongFileName);
  try {
    songs.FindSong("x");
    ADD_FAILURE() << "a missing song file was found";
  } catch (const base::IoError& error) {
    EXPECT_EQ(error.code(), static_cast<SystemError>(ENOENT));
  }

  songs.EnsureExists();
  EXPECT_EQ(std::filesystem::file_size(folder_ / library::SongFileName), 0u);

  const auto held = songs.OpenOrCreate();
  for (const char* title : {"b", "c", "a", "b"}) {
    library::SongRecord record;
    record.setTitle(title);
    record.cue = title[0];
    songs.InsertSong(record);
  }
  EXPECT_EQ(held->close(), 0u);

  EXPECT_EQ(std::filesystem::file_size(folder_ / library::SongFileName), 3 * library::RecordSize);
  EXPECT_EQ(songs.FindSong("a").cue, 'a');
  EXPECT_EQ(songs.FindSong("c").cue, 'c');
  EXPECT_EQ(songs.FindSong("d").titleLength, 0);
  const auto names = std::distance(std::filesystem::directory_iterator(folder_.path()),
                                   std::filesystem::directory_iterator());
  EXPECT_EQ(names, 1) << "the temporary file was left behind";
}

}  // namespace
}  // namespace posix_test
