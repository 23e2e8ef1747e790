// The song file on real files: beside SAVE's handle, behind a symbolic link, with the access
// of the file it replaces, and errors that name the file in the system's words.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/errors.h"
#include "library/song_file.h"
#include "posix/file_system.h"
#include "posix/temp_folder.h"
#include "support/files/forwarding_file_system.h"

namespace posix_test {
namespace {

using platform::SystemError;

// Drives library::SongFile over the real POSIX file system in a temporary folder, then checks what
// FindSong returns and what lies on the disk: sizes, entry counts, links and permission bits.
// Records have a fixed size, so the file's size tells how many there are. An insertion writes a
// temporary copy that takes the song file's place, so the tests look for leftovers and for a lost
// link or mode. Each record's cue is its title's first letter, which shows whether the right one
// was found.
library::SongRecord song(const char* title) {
  library::SongRecord record;
  record.setTitle(title);
  record.cue = title[0];
  return record;
}

// Counts the entries directly in the folder, not those in folders below; a link or a subfolder
// counts as one.
std::size_t namesIn(const std::string& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                std::filesystem::directory_iterator()));
}

class SongFileOnDisk : public ::testing::Test {
 protected:
  std::string path() const { return folder_ / library::SongFileName; }
  std::string real() const { return std::filesystem::canonical(folder_.path()).string(); }

  TempFolder folder_;
  posix::FileSystem files_;
};

TEST_F(SongFileOnDisk, WorksWhileSaveHoldsItsHandle) {
  library::SongFile songs(files_, path());
  try {
    songs.FindSong("x");
    ADD_FAILURE() << "a missing song file was found";
  } catch (const base::IoError& error) {
    EXPECT_EQ(error.code(), static_cast<SystemError>(ENOENT));
  }

  songs.EnsureExists();
  EXPECT_EQ(std::filesystem::file_size(path()), 0u);

  // Stays open across the insertions, as SAVE's handle does, although each of them may put a new
  // file under the name.
  const auto held = songs.OpenOrCreate();
  for (const char* title : {"b", "c", "a", "b"}) songs.InsertSong(song(title));
  EXPECT_EQ(held->close(), 0u);

  // Four insertions leave three records, since the second "b" adds none: 3 * 61 = 183 bytes.
  EXPECT_EQ(std::filesystem::file_size(path()), 3 * library::RecordSize);
  EXPECT_EQ(songs.FindSong("a").cue, 'a');
  EXPECT_EQ(songs.FindSong("c").cue, 'c');
  // Once the file exists, an unknown title is no error: the record returned has a title length of
  // 0.
  EXPECT_EQ(songs.FindSong("d").titleLength, 0);
  EXPECT_EQ(namesIn(folder_.path()), 1u) << "the temporary file was left behind";
}

// The console's name is relative; the message gives the file's whole path.
TEST_F(SongFileOnDisk, ErrorsNameTheFileAndSayWhatFailedInTheSystemsWords) {
  // The working directory belongs to the whole process, so it is put back at the end; otherwise
  // later tests would run in a folder that has been removed.
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(folder_.path());
  library::SongFile songs(files_);
  const struct {
    const char* operation;
    // Lambdas that capture nothing convert to plain function pointers, so the rows need no
    // std::function.
    void (*run)(library::SongFile&);
  } cases[] = {
      {"FindSong", [](library::SongFile& s) { s.FindSong("x"); }},
      {"InsertSong", [](library::SongFile& s) { s.InsertSong(song("x")); }},
      {"ListSongs", [](library::SongFile& s) { s.ListSongs([](const library::SongRecord&) {}); }},
  };
  for (const auto& row : cases) {
    try {
      row.run(songs);
      ADD_FAILURE() << row.operation << " found a missing song file";
    } catch (const base::IoError& error) {
      EXPECT_EQ(std::string(error.what()),
                "cannot open " + real() + "/Songs.CVN: No such file or directory (2)")
          << row.operation;
    }
  }
  // A folder now has the song file's name, so the open fails with another code than for a missing
  // file.
  std::filesystem::create_directory(folder_ / library::SongFileName);
  try {
    songs.EnsureExists();
    ADD_FAILURE() << "a folder was taken for the song file";
  } catch (const base::IoError& error) {
    EXPECT_EQ(std::string(error.what()),
              "cannot open " + real() + "/Songs.CVN: Is a directory (21)");
  }
  std::filesystem::current_path(cwd);
}

TEST_F(SongFileOnDisk, APartialRecordAtTheEndIsReportedAsSuch) {
  library::SongFile songs(files_, path());
  songs.EnsureExists();
  songs.InsertSong(song("a"));
  // Makes the file 64 bytes long: one whole record of 61 and 3 bytes over, the numbers the message
  // must give.
  std::ofstream(path(), std::ios::binary | std::ios::app) << "xyz";
  try {
    songs.InsertSong(song("b"));
    ADD_FAILURE() << "inserted past a partial record";
  } catch (const base::IoError& error) {
    EXPECT_EQ(error.code(), static_cast<SystemError>(EIO));
    EXPECT_EQ(std::string(error.what()),
              "cannot read " + real() +
                  "/Songs.CVN: it ends in a partial record, 3 of 61 bytes after 1 whole records");
  }
}

// The link stays and its target gets the new contents; the copy is made beside the target,
// so the rename never crosses from one folder's file system to another's.
TEST_F(SongFileOnDisk, ASongFileThatIsALinkStaysALinkToItsReplacedTarget) {
  std::filesystem::create_directory(folder_ / "music");
  const std::string target = folder_ / "music/Songs.CVN";
  std::ofstream(target, std::ios::binary).close();
  // A relative link target is resolved from the link's own folder, not from the working directory.
  std::filesystem::create_symlink("music/Songs.CVN", path());
  library::SongFile songs(files_, path());
  const auto held = songs.OpenOrCreate();
  for (const char* title : {"b", "a"}) songs.InsertSong(song(title));
  EXPECT_EQ(held->close(), 0u);
  EXPECT_TRUE(std::filesystem::is_symlink(path()));
  EXPECT_EQ(std::filesystem::read_symlink(path()), "music/Songs.CVN");
  EXPECT_EQ(std::filesystem::file_size(target), 2 * library::RecordSize);
  EXPECT_EQ(songs.FindSong("a").cue, 'a');
  // Only the target is left in "music", so no temporary copy remains; the outer folder holds the
  // link and "music".
  EXPECT_EQ(namesIn(folder_ / "music"), 1u);
  EXPECT_EQ(namesIn(folder_.path()), 2u);
}

TEST_F(SongFileOnDisk, AnInsertionKeepsTheFilesPermissionBits) {
  library::SongFile songs(files_, path());
  songs.EnsureExists();
  // Under the common umask of 022 a new file would usually get 0644, so 0640 shows that the mode
  // was carried over.
  ASSERT_EQ(::chmod(path().c_str(), 0640), 0);
  songs.InsertSong(song("a"));
  struct stat status {};
  ASSERT_EQ(::stat(path().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
}

// Notes the permission bits of every new file as it is created.
class NewFileModes final : public files_test::ForwardingFileSystem {
 public:
  explicit NewFileModes(platform::FileSystem& files) : ForwardingFileSystem(files) {}

  platform::SystemError createNew(const std::string& prefix, const std::string& accessOf,
                                  std::string& name,
                                  std::unique_ptr<platform::File>& file) override {
    // Forwarded first, because the name to examine is known only after the call. The mode is read
    // before the caller gets the handle, thus before anything it writes or changes later.
    const SystemError error = ForwardingFileSystem::createNew(prefix, accessOf, name, file);
    struct stat status {};
    if (error == 0 && ::stat(name.c_str(), &status) == 0) modes.push_back(status.st_mode & 07777);
    return error;
  }

  std::vector<mode_t> modes;
};

// A writer killed part way leaves its copy behind: it never grants more than the song file.
TEST_F(SongFileOnDisk, TheTemporaryCopyHasTheFilesModeFromTheStart) {
  // With umask 022, a copy created with the usual 0666 would show up as 0644, whatever umask the
  // test was started with.
  const mode_t umask = ::umask(022);
  NewFileModes files(files_);
  library::SongFile songs(files, path());
  songs.EnsureExists();
  ASSERT_EQ(::chmod(path().c_str(), 0600), 0);
  songs.InsertSong(song("a"));
  ::umask(umask);
  // Comparing the whole list also proves that exactly one file was made through createNew; an
  // empty list would fail as well.
  EXPECT_EQ(files.modes, std::vector<mode_t>{0600});
}

}  // namespace
}  // namespace posix_test
