// Files on a POSIX system with open(2), read(2), write(2), fsync(2), flock(2) and rename(2).
#include "posix/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace posix {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// The longest pause between two tries at a lock held elsewhere.
constexpr milliseconds LongestLockPause{8};
// The records' lock is an open file description's lock (F_OFD_SETLK) on this byte, far beyond
// any record; the writers' lock is flock(2), so the two never meet.
constexpr off_t RecordsLockOffset = off_t{1} << 40;

// Tries `tryOnce` (0, or errno) until it succeeds, fails for another reason than a lock held
// elsewhere (EWOULDBLOCK, EAGAIN, EACCES) or `waitMs` have passed, after pauses that grow up
// to a few milliseconds: neither flock(2) nor fcntl(2) waits with a bound.
template <typename Try>
platform::SystemError retryLock(std::uint32_t waitMs, Try tryOnce) {
  const auto deadline = steady_clock::now() + milliseconds(waitMs);
  for (milliseconds pause{1};; pause = std::min(2 * pause, LongestLockPause)) {
    const int error = tryOnce();
    if (error == 0) return 0;
    if (error == EINTR) continue;
    if (error != EWOULDBLOCK && error != EAGAIN && error != EACCES) {
      return static_cast<platform::SystemError>(error);
    }
    const auto now = steady_clock::now();
    if (now >= deadline) return EWOULDBLOCK;
    std::this_thread::sleep_for(std::min<steady_clock::duration>(pause, deadline - now));
  }
}

platform::FileKind kindOf(mode_t mode) {
  if (S_ISREG(mode)) return platform::FileKind::Regular;
  if (S_ISDIR(mode)) return platform::FileKind::Folder;
  if (S_ISFIFO(mode)) return platform::FileKind::Fifo;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return platform::FileKind::Device;
  if (S_ISSOCK(mode)) return platform::FileKind::Socket;
  return platform::FileKind::Other;
}

platform::SystemError lastError() {
  return static_cast<platform::SystemError>(errno);
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

class File final : public platform::File {
 public:
  File(int descriptor, bool throughLink) : descriptor_(descriptor), throughLink_(throughLink) {}
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() override {
    if (descriptor_ >= 0) ::close(descriptor_);
  }

  platform::SystemError size(std::uint64_t& bytes) override {
    struct stat status {};
    if (::fstat(descriptor_, &status) != 0) return lastError();
    bytes = static_cast<std::uint64_t>(status.st_size);
    return 0;
  }

  platform::SystemError facts(platform::FileFacts& facts) override {
    struct stat status {};
    if (::fstat(descriptor_, &status) != 0) return lastError();
    facts.kind = kindOf(status.st_mode);
    facts.size = static_cast<std::uint64_t>(status.st_size);
    facts.links = static_cast<std::uint32_t>(status.st_nlink);
    facts.throughLink = throughLink_;
    facts.owner = status.st_uid;
    facts.group = status.st_gid;
    facts.permissions = status.st_mode & 07777;
    return 0;
  }

  platform::SystemError seek(std::uint64_t offset) override {
    if (::lseek(descriptor_, static_cast<off_t>(offset), SEEK_SET) < 0) return lastError();
    return 0;
  }

  // A read past the end fails with EIO, as a read error of the device would.
  platform::SystemError read(void* buffer, std::size_t count, std::size_t& got) override {
    got = 0;
    auto* bytes = static_cast<char*>(buffer);
    while (got < count) {
      const ssize_t done = ::read(descriptor_, bytes + got, count - got);
      if (done < 0 && errno == EINTR) continue;
      if (done < 0) return lastError();
      if (done == 0) return EIO;
      got += static_cast<std::size_t>(done);
    }
    return 0;
  }

  platform::SystemError readAt(std::uint64_t offset, void* buffer, std::size_t count,
                               std::size_t& got) override {
    got = 0;
    auto* bytes = static_cast<char*>(buffer);
    while (got < count) {
      const ssize_t done =
          ::pread(descriptor_, bytes + got, count - got, static_cast<off_t>(offset + got));
      if (done < 0 && errno == EINTR) continue;
      if (done < 0) return lastError();
      if (done == 0) return EIO;
      got += static_cast<std::size_t>(done);
    }
    return 0;
  }

  platform::SystemError write(const void* buffer, std::size_t count) override {
    std::size_t written = 0;
    const auto* bytes = static_cast<const char*>(buffer);
    while (written < count) {
      const ssize_t done = ::write(descriptor_, bytes + written, count - written);
      if (done < 0 && errno == EINTR) continue;
      if (done < 0) return lastError();
      written += static_cast<std::size_t>(done);
    }
    return 0;
  }

  platform::SystemError flush() override {
    if (::fsync(descriptor_) != 0) return lastError();
    return 0;
  }

  platform::SystemError close() override {
    const int descriptor = descriptor_;
    descriptor_ = -1;
    // The descriptor is gone even when close(2) reports an error, so it is never closed twice.
    if (::close(descriptor) != 0) return lastError();
    return 0;
  }

  // flock(2) belongs to this open file, not to the process: closing another descriptor on the
  // same file, as SAVE's own handle is closed, leaves it held.
  platform::SystemError lockForWriting(std::uint32_t waitMs) override {
    return retryLock(waitMs,
                     [this] { return ::flock(descriptor_, LOCK_EX | LOCK_NB) == 0 ? 0 : errno; });
  }

  // An open file description's lock, like flock(2) held by this descriptor alone, also beside
  // other descriptors of the same process.
  platform::SystemError lockRecords(bool exclusive, std::uint32_t waitMs) override {
    struct flock range {};
    range.l_type = static_cast<short>(exclusive ? F_WRLCK : F_RDLCK);
    range.l_whence = SEEK_SET;
    range.l_start = RecordsLockOffset;
    range.l_len = 1;
    return retryLock(waitMs,
                     [&] { return ::fcntl(descriptor_, F_OFD_SETLK, &range) == 0 ? 0 : errno; });
  }

  platform::SystemError isNamed(const std::string& name, bool& named) override {
    named = false;
    struct stat open {};
    if (::fstat(descriptor_, &open) != 0) return lastError();
    struct stat atName {};
    if (::stat(name.c_str(), &atName) != 0) return errno == ENOENT ? 0 : lastError();
    named = sameFile(open, atName);
    return 0;
  }

 private:
  int descriptor_ = -1;
  bool throughLink_ = false;
};

int openOnce(const std::string& name, int flags, mode_t mode) {
  int descriptor = -1;
  do {
    descriptor = ::open(name.c_str(), flags, mode);
  } while (descriptor < 0 && errno == EINTR);
  return descriptor;
}

// O_NONBLOCK keeps a FIFO's open from waiting for a writer; it changes nothing for a regular
// file. The name is first opened without following a final symbolic link, which tells in the
// same call whether it is one; only `followLink` then opens what it leads to.
platform::SystemError openFile(const std::string& name, int flags,
                               std::unique_ptr<platform::File>& file, mode_t mode = 0666,
                               bool followLink = true) {
  flags |= O_CLOEXEC | O_NONBLOCK;
  int descriptor = openOnce(name, flags | O_NOFOLLOW, mode);
  const bool throughLink = descriptor < 0 && errno == ELOOP && followLink;
  if (throughLink) descriptor = openOnce(name, flags, mode);
  if (descriptor < 0) return lastError();
  file = std::make_unique<File>(descriptor, throughLink);
  return 0;
}

// The folder part of a name with its final '/', empty for a name in the current folder.
std::string folderPartOf(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

std::string folderOf(const std::string& name) {
  const std::string part = folderPartOf(name);
  if (part.empty()) return ".";
  return part.size() == 1 ? part : part.substr(0, part.size() - 1);
}

std::optional<std::string> realPath(const std::string& name) {
  char* resolved = ::realpath(name.c_str(), nullptr);
  if (resolved == nullptr) return std::nullopt;
  std::string path = resolved;
  ::free(resolved);
  return path;
}

platform::SystemError syncFolder(const std::string& folder) {
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return lastError();
  const platform::SystemError error = ::fsync(descriptor) == 0 ? 0 : lastError();
  ::close(descriptor);
  return error;
}

// Gives `from` the owner and permission bits of the file `to` names, when there is one. A
// process may not give a file away, nor to a group it is not in: it then keeps what it may.
// The owner goes first, since changing it clears the set-user-ID and set-group-ID bits.
platform::SystemError takeOverAccess(const std::string& from, const std::string& to) {
  struct stat old {};
  if (::stat(to.c_str(), &old) != 0) return errno == ENOENT ? 0 : lastError();
  if (::chown(from.c_str(), old.st_uid, old.st_gid) != 0) {
    if (errno != EPERM) return lastError();
    if (::chown(from.c_str(), static_cast<uid_t>(-1), old.st_gid) != 0 && errno != EPERM) {
      return lastError();
    }
  }
  if (::chmod(from.c_str(), old.st_mode & 07777) != 0) return lastError();
  return 0;
}

// The permission bits of the file `name`, all of them (narrowed by the umask) when there is
// none.
mode_t permissionsOf(const std::string& name) {
  struct stat status {};
  if (::stat(name.c_str(), &status) != 0) return 0666;
  return status.st_mode & 0777;
}

// Whether the user with that ID belongs to the group, as its primary group or another.
bool isInGroup(uid_t user, gid_t group) {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
    return false;
  }
  if (entry.pw_gid == group) return true;
  int count = 64;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  while (::getgrouplist(entry.pw_name, entry.pw_gid, groups.data(), &count) < 0) {
    groups.resize(static_cast<std::size_t>(count));
  }
  groups.resize(static_cast<std::size_t>(count));
  return std::ranges::find(groups, group) != groups.end();
}

}  // namespace

// A write past the limit of `ulimit -f` then fails with EFBIG, which the song file reports and
// cleans up after, instead of the signal killing the process part way.
FileSystem::FileSystem() {
  std::signal(SIGXFSZ, SIG_IGN);
}

std::string FileSystem::fullName(const std::string& name) {
  if (const auto path = realPath(name)) return *path;
  const auto folder = realPath(folderOf(name));
  if (!folder) return name;
  const std::string base = name.substr(folderPartOf(name).size());
  return *folder == "/" ? "/" + base : *folder + "/" + base;
}

std::string FileSystem::describe(platform::SystemError error) {
  return std::generic_category().message(static_cast<int>(error));
}

bool FileSystem::isHeldElsewhere(platform::SystemError error) {
  return error == EWOULDBLOCK;
}

bool FileSystem::isLackOfRoomOrAccess(platform::SystemError error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EACCES:
    case EPERM:
    case EROFS:
    case EEXIST: return true;
    default: return false;
  }
}

std::uint32_t FileSystem::user() {
  return ::geteuid();
}

bool FileSystem::mayWrite(std::uint32_t user, const platform::FileFacts& file) {
  if (user == 0 || user == file.owner || (file.permissions & S_IWOTH) != 0) return true;
  return (file.permissions & S_IWGRP) != 0 && isInGroup(user, file.group);
}

platform::SystemError FileSystem::openExisting(const std::string& name,
                                               std::unique_ptr<platform::File>& file) {
  return openFile(name, O_RDWR, file);
}

platform::SystemError FileSystem::openForReading(const std::string& name,
                                                 std::unique_ptr<platform::File>& file) {
  return openFile(name, O_RDONLY, file);
}

platform::SystemError FileSystem::openForReadingDirectly(const std::string& name,
                                                         std::unique_ptr<platform::File>& file) {
  return openFile(name, O_RDONLY, file, 0, false);
}

platform::SystemError FileSystem::openOrCreate(const std::string& name,
                                               std::unique_ptr<platform::File>& file) {
  return openFile(name, O_RDWR | O_CREAT, file);
}

// The process's number and a count make the name; one taken already is passed over.
platform::SystemError FileSystem::createNew(const std::string& prefix, const std::string& accessOf,
                                            std::string& name,
                                            std::unique_ptr<platform::File>& file) {
  constexpr int Tries = 100;
  const mode_t mode = permissionsOf(accessOf);
  platform::SystemError error = EEXIST;
  for (int tried = 0; tried < Tries && error == EEXIST; ++tried) {
    name = prefix + std::to_string(::getpid()) + "-" + std::to_string(created_++);
    error = openFile(name, O_RDWR | O_CREAT | O_EXCL, file, mode);
  }
  return error;
}

platform::SystemError FileSystem::replace(const std::string& from, const std::string& to) {
  if (const platform::SystemError error = takeOverAccess(from, to)) return error;
  if (::rename(from.c_str(), to.c_str()) != 0) return lastError();
  return syncFolder(folderOf(to));
}

platform::SystemError FileSystem::renameToNew(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
    return lastError();
  }
  return syncFolder(folderOf(to));
}

platform::SystemError FileSystem::remove(const std::string& name) {
  if (::unlink(name.c_str()) != 0) return lastError();
  return 0;
}

platform::SystemError FileSystem::exists(const std::string& name, bool& found) {
  struct stat status {};
  found = ::stat(name.c_str(), &status) == 0;
  if (found || errno == ENOENT || errno == ENOTDIR) return 0;
  return lastError();
}

platform::SystemError FileSystem::isLink(const std::string& name, bool& link) {
  struct stat status {};
  link = false;
  if (::lstat(name.c_str(), &status) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? 0 : lastError();
  }
  link = S_ISLNK(status.st_mode);
  return 0;
}

platform::SystemError FileSystem::namesStartingWith(const std::string& prefix,
                                                    std::vector<std::string>& names) {
  names.clear();
  DIR* folder = ::opendir(folderOf(prefix).c_str());
  if (folder == nullptr) return lastError();
  const std::string folderPart = folderPartOf(prefix);
  platform::SystemError error = 0;
  for (;;) {
    // readdir(3) tells the end from a failure only by errno.
    errno = 0;
    const dirent* entry = ::readdir(folder);
    if (entry == nullptr) {
      error = lastError();
      break;
    }
    std::string name = folderPart + entry->d_name;
    if (name.starts_with(prefix)) names.push_back(std::move(name));
  }
  ::closedir(folder);
  return error;
}

}  // namespace posix
