// The POSIX file system on real files: reading and writing, errno codes and their words, names
// made absolute, exclusive creation and renames, the writers' lock, and a replace that keeps
// the old file's access while another handle holds it.
#include "posix/file_system.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "base/errors.h"
#include "library/song_file.h"
#include "posix/temp_folder.h"

namespace posix_test {
namespace {

using platform::SystemError;

// Runs posix::FileSystem and the file handles it gives out against a temporary folder made fresh
// for each test. Calls answer with a SystemError, 0 for success and otherwise an errno value,
// hence the cast here. Tests mostly set files up with make, act through files_ or a handle, then
// check with contentsOf, statusOf or std::filesystem, so that results are seen by other means than
// the code under test. A handle has a position that reads and writes start from and move, so the
// order of calls within a test matters.
constexpr SystemError code(int error) {
  return static_cast<SystemError>(error);
}

class PosixFileSystemTest : public ::testing::Test {
 protected:
  // Uses EXPECT because ASSERT needs a function that returns void: after a failure the pointer is
  // still returned, and may be null.
  std::unique_ptr<platform::File> open(const std::string& name) {
    std::unique_ptr<platform::File> file;
    EXPECT_EQ(files_.openExisting(folder_ / name, file), 0u);
    return file;
  }

  // Writes from the start of the file without truncating it, so a shorter text over a longer file
  // would leave the old tail. The handle comes back open, positioned after the text; tests that
  // want no handle on the file close it at once.
  std::unique_ptr<platform::File> make(const std::string& name, const std::string& text) {
    std::unique_ptr<platform::File> file;
    EXPECT_EQ(files_.openOrCreate(folder_ / name, file), 0u);
    if (file) {
      EXPECT_EQ(file->write(text.data(), text.size()), 0u);
    }
    return file;
  }

  // Leaves the position at the end of the file, so a write that follows appends. Several tests
  // rely on that.
  static std::string readAll(platform::File& file) {
    std::uint64_t size = 0;
    EXPECT_EQ(file.size(size), 0u);
    // Exactly the file's size, since asking for more than is left makes read fail with EIO.
    std::string text(size, '\0');
    std::size_t got = 0;
    EXPECT_EQ(file.seek(0), 0u);
    EXPECT_EQ(file.read(text.data(), text.size(), got), 0u);
    return text;
  }

  // Opens by name through a separate stream, so it sees the file the name leads to now, not the
  // one an older handle holds. A missing file also reads as an empty string.
  std::string contentsOf(const std::string& name) const {
    std::ifstream in(folder_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // The temporary directory may itself lie behind a symbolic link, which fullName would follow.
  std::string real() const { return std::filesystem::canonical(folder_.path()).string(); }

  TempFolder folder_;
  posix::FileSystem files_;
};

TEST_F(PosixFileSystemTest, WritesSeeksReadsAndSizes) {
  auto file = make("a", "hello world");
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
  auto file = make("a", "hello world");
  EXPECT_EQ(file->seek(6), 0u);
  char buffer[20] = {};
  std::size_t got = 0;
  // Of 11 bytes, 5 are left after offset 6: the call fails, yet got still counts them.
  EXPECT_EQ(file->read(buffer, sizeof buffer, got), code(EIO));
  EXPECT_EQ(got, 5u);
  // Seeking beyond the end succeeds by itself; the read after it fails and must set got back from
  // 5 to 0.
  EXPECT_EQ(file->seek(40), 0u);
  EXPECT_EQ(file->read(buffer, 1, got), code(EIO));
  EXPECT_EQ(got, 0u);
}

TEST_F(PosixFileSystemTest, ReportsTheSystemsErrorCodesAndWords) {
  std::unique_ptr<platform::File> file;
  std::string name;
  std::vector<std::string> names;
  EXPECT_EQ(files_.openExisting(folder_ / "missing", file), code(ENOENT));
  EXPECT_EQ(file, nullptr);
  EXPECT_EQ(files_.openForReading(folder_ / "missing", file), code(ENOENT));
  EXPECT_EQ(files_.openOrCreate(folder_ / "no/such/folder", file), code(ENOENT));
  // The folder of the prefix is what is missing here; a missing second file alone is no error, as
  // the test of createNew below shows.
  EXPECT_EQ(files_.createNew(folder_ / "no/such/folder", folder_ / "missing", name, file),
            code(ENOENT));
  EXPECT_EQ(files_.replace(folder_ / "missing", folder_ / "other"), code(ENOENT));
  EXPECT_EQ(files_.renameToNew(folder_ / "missing", folder_ / "other"), code(ENOENT));
  EXPECT_EQ(files_.remove(folder_ / "missing"), code(ENOENT));
  EXPECT_EQ(files_.namesStartingWith(folder_ / "no/such/folder", names), code(ENOENT));
  // On POSIX, open refuses a folder with EISDIR only when write access or creation is asked for; a
  // plain read-only open would succeed.
  EXPECT_EQ(files_.openExisting(folder_.path(), file), code(EISDIR));
  EXPECT_EQ(files_.describe(ENOENT), "No such file or directory");
  EXPECT_EQ(files_.describe(EISDIR), "Is a directory");
}

TEST_F(PosixFileSystemTest, TellsWhetherAFileExistsAndFailsWhenItCannotTell) {
  make("a", "here")->close();
  // A link to itself can never be resolved, so whether it exists stays unknown. A name below a
  // plain file, "a/below", counts as absent instead.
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
    // Starts as the opposite of the expected answer, so a call that leaves it untouched fails,
    // even in the row that expects an error.
    bool found = !row.found;
    EXPECT_EQ(files_.exists(folder_ / row.name, found), row.error);
    EXPECT_EQ(found, row.found);
  }
}

// When only the last part is missing, its folder is resolved and the part added: "sublink/missing"
// becomes "sub/missing" under the real path. When the folder is missing too, an absolute name
// comes back as given, so that row expects folder_ and not real().
TEST_F(PosixFileSystemTest, FullNamesAreAbsoluteWithLinksFollowed) {
  make("a", "here")->close();
  std::filesystem::create_directory(folder_ / "sub");
  std::filesystem::create_symlink(folder_ / "a", folder_ / "link");
  std::filesystem::create_symlink(folder_ / "sub", folder_ / "sublink");
  const std::string cwd = std::filesystem::current_path().string();
  const struct {
    std::string name;
    std::string full;
  } cases[] = {
      {folder_ / "a", real() + "/a"},
      {folder_ / "link", real() + "/a"},
      {folder_ / "sub/../a", real() + "/a"},
      {folder_ / "missing", real() + "/missing"},
      {folder_ / "sublink/missing", real() + "/sub/missing"},
      {folder_ / "no/such/file", folder_ / "no/such/file"},
      {"corvane-no-such-file", cwd + "/corvane-no-such-file"},
  };
  for (const auto& row : cases) EXPECT_EQ(files_.fullName(row.name), row.full) << row.name;
}

TEST_F(PosixFileSystemTest, OpenOrCreateNeverTruncates) {
  make("a", "old contents")->close();
  std::unique_ptr<platform::File> file;
  EXPECT_EQ(files_.openOrCreate(folder_ / "a", file), 0u);
  EXPECT_EQ(readAll(*file), "old contents");
  EXPECT_EQ(files_.openOrCreate(folder_ / "b", file), 0u);
  EXPECT_EQ(readAll(*file), "");
  EXPECT_TRUE(std::filesystem::exists(folder_ / "b"));
}

TEST_F(PosixFileSystemTest, AFileOpenedForReadingCannotBeWritten) {
  make("a", "text")->close();
  std::unique_ptr<platform::File> file;
  ASSERT_EQ(files_.openForReading(folder_ / "a", file), 0u);
  EXPECT_EQ(readAll(*file), "text");
  // EBADF is what write gives for a descriptor that is not open for writing.
  EXPECT_EQ(file->write("x", 1), code(EBADF));
  EXPECT_EQ(contentsOf("a"), "text");
}

// A fresh file system's first name is taken already: it is passed over and left as it was.
TEST_F(PosixFileSystemTest, CreateNewMakesNamesNoOtherFileHas) {
  const std::string prefix = folder_ / "Songs.CVN.tmp.";
  // The name ends in the process id and a count from 0: in process 4242 it would be
  // "Songs.CVN.tmp.4242-0".
  make("Songs.CVN.tmp." + std::to_string(::getpid()) + "-0", "taken")->close();
  std::vector<std::string> made;
  for (int i = 0; i < 3; ++i) {
    std::string name;
    std::unique_ptr<platform::File> file;
    ASSERT_EQ(files_.createNew(prefix, folder_ / "Songs.CVN", name, file), 0u);
    EXPECT_TRUE(name.starts_with(prefix)) << name;
    EXPECT_EQ(readAll(*file), "");
    made.push_back(name);
  }
  // std::unique finds only neighbouring duplicates, so the names are sorted first; it returns the
  // end when there are none.
  std::sort(made.begin(), made.end());
  EXPECT_EQ(std::unique(made.begin(), made.end()), made.end());
  EXPECT_EQ(contentsOf("Songs.CVN.tmp." + std::to_string(::getpid()) + "-0"), "taken");
}

TEST_F(PosixFileSystemTest, RenameToNewNeverReplacesAFile) {
  make("from", "new")->close();
  make("there", "old")->close();
  // A plain POSIX rename would replace "there" without a word. The refusal must leave both files
  // as they were.
  EXPECT_EQ(files_.renameToNew(folder_ / "from", folder_ / "there"), code(EEXIST));
  EXPECT_EQ(contentsOf("from"), "new");
  EXPECT_EQ(contentsOf("there"), "old");
  EXPECT_EQ(files_.renameToNew(folder_ / "from", folder_ / "free"), 0u);
  EXPECT_EQ(contentsOf("free"), "new");
  EXPECT_FALSE(std::filesystem::exists(folder_ / "from"));
}

TEST_F(PosixFileSystemTest, ListsTheNamesThatStartWithAPrefix) {
  for (const char* name : {"Songs.CVN", "Songs.CVN.tmp", "Songs.CVN.tmp.1-0", "Songs.CVN.tmp.2-5",
                           "Songs.CVN.new", "Other.tmp"}) {
    make(name, "")->close();
  }
  std::vector<std::string> names;
  // The prefix is a whole path. A name equal to it counts as a match, while "Songs.CVN" is too
  // short and "Songs.CVN.new" differs after the dot.
  ASSERT_EQ(files_.namesStartingWith(folder_ / "Songs.CVN.tmp", names), 0u);
  // A folder is listed in no defined order.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{folder_ / "Songs.CVN.tmp", folder_ / "Songs.CVN.tmp.1-0",
                                      folder_ / "Songs.CVN.tmp.2-5"}));
}

TEST_F(PosixFileSystemTest, TwoHandlesReadAndWriteTheSameFile) {
  auto first = make("a", "0123456789");
  auto second = open("a");
  EXPECT_EQ(second->seek(2), 0u);
  EXPECT_EQ(second->write("ab", 2), 0u);
  // Reading moves the first handle from wherever it was to offset 10, so "XYZ" lands after the
  // last digit. The second handle then has to see the new size, 13.
  EXPECT_EQ(readAll(*first), "01ab456789");
  EXPECT_EQ(first->write("XYZ", 3), 0u);
  EXPECT_EQ(readAll(*second), "01ab456789XYZ");
}

// The lock belongs to its handle: another handle waits for it and gives up after the wait,
// reads and writes meanwhile as before, and gets it once the holder closes. Closing a third
// descriptor on the file, as SAVE closes its own, leaves the lock held.
TEST_F(PosixFileSystemTest, TheWritersLockIsHeldByOneHandleUntilItCloses) {
  auto holder = make("a", "text");
  auto waiter = open("a");
  ASSERT_EQ(holder->lockForWriting(0), 0u);
  // Locks taken with fcntl would be dropped here, since closing any descriptor of the process on
  // the file releases them; flock ties the lock to the open file description.
  open("a")->close();
  const auto asked = std::chrono::steady_clock::now();
  EXPECT_EQ(waiter->lockForWriting(150), code(EWOULDBLOCK));
  // A steady clock keeps the measured wait free of changes to the system time.
  EXPECT_GE(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(150));
  EXPECT_EQ(readAll(*waiter), "text");
  EXPECT_EQ(waiter->write("!", 1), 0u);
  EXPECT_EQ(holder->close(), 0u);
  // A wait of 0 is enough because the holder's close has already released the lock.
  EXPECT_EQ(waiter->lockForWriting(0), 0u);
}

TEST_F(PosixFileSystemTest, AHandleTellsWhetherItsNameStillNamesItsFile) {
  auto held = make("target", "old");
  bool named = false;
  EXPECT_EQ(held->isNamed(folder_ / "target", named), 0u);
  EXPECT_TRUE(named);
  std::filesystem::create_symlink(folder_ / "target", folder_ / "link");
  EXPECT_EQ(held->isNamed(folder_ / "link", named), 0u);
  EXPECT_TRUE(named);
  make("new", "brand new")->close();
  // From here both files exist, but the name leads to the new one, so comparing names alone could
  // not tell them apart.
  ASSERT_EQ(files_.replace(folder_ / "new", folder_ / "target"), 0u);
  EXPECT_EQ(held->isNamed(folder_ / "target", named), 0u);
  EXPECT_FALSE(named);
  ASSERT_EQ(files_.remove(folder_ / "target"), 0u);
  // Reset to true so that the call has to write the false itself. A name that is gone is an
  // answer, not an error.
  named = true;
  EXPECT_EQ(held->isNamed(folder_ / "target", named), 0u);
  EXPECT_FALSE(named);
}

TEST_F(PosixFileSystemTest, ReplaceWhileAnotherHandleHoldsTheFile) {
  auto held = make("target", "old");
  make("new", "brand new")->close();
  // A rename moves the name to another file; the old one lives on without a name until its last
  // descriptor closes.
  EXPECT_EQ(files_.replace(folder_ / "new", folder_ / "target"), 0u);

  EXPECT_FALSE(std::filesystem::exists(folder_ / "new"));
  EXPECT_EQ(contentsOf("target"), "brand new");
  // The handle held keeps the old file, and what it writes does not reach the new one.
  EXPECT_EQ(readAll(*held), "old");
  EXPECT_EQ(held->write("!", 1), 0u);
  EXPECT_EQ(held->close(), 0u);
  EXPECT_EQ(contentsOf("target"), "brand new");
}

// The struct keyword is needed because stat is also a function. The status starts zeroed, so a
// failed call yields zeros and not stray values.
struct stat statusOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status;
}

TEST_F(PosixFileSystemTest, ReplaceKeepsThePermissionBitsOfTheOldFile) {
  for (const mode_t mode : {0600u, 0640u, 0604u, 0664u, 02660u}) {
    // The trace prints the mode in decimal: 0600 shows as 384, 02660 as 1456.
    SCOPED_TRACE(mode);
    // From the second pass on, the target exists and holds "new"; "old" has the same length and so
    // overwrites it completely.
    make("target", "old")->close();
    ASSERT_EQ(::chmod((folder_ / "target").c_str(), mode), 0);
    make("new", "new")->close();
    ASSERT_EQ(files_.replace(folder_ / "new", folder_ / "target"), 0u);
    // The mask drops the file type but keeps the set-user-ID, set-group-ID and sticky bits, which
    // 02660 needs.
    EXPECT_EQ(statusOf(folder_ / "target").st_mode & 07777, mode);
    EXPECT_EQ(contentsOf("target"), "new");
  }
}

TEST_F(PosixFileSystemTest, ReplaceKeepsTheOwnerWhereTheProcessMaySetIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  make("target", "old")->close();
  ASSERT_EQ(::chown((folder_ / "target").c_str(), 4321, 8765), 0);
  // Set after chown, which can clear the set-user-ID bit. A replace that carries over both owner
  // and mode faces the same order.
  ASSERT_EQ(::chmod((folder_ / "target").c_str(), 04750), 0);
  make("new", "new")->close();
  ASSERT_EQ(files_.replace(folder_ / "new", folder_ / "target"), 0u);
  const struct stat status = statusOf(folder_ / "target");
  EXPECT_EQ(status.st_uid, 4321u);
  EXPECT_EQ(status.st_gid, 8765u);
  EXPECT_EQ(status.st_mode & 07777, 04750u) << "changing the owner cleared the set-user-ID bit";
}

}  // namespace
}  // namespace posix_test
