// The checked whole-file actions on the system's files, and the own folder's check.
#include "posix/checked_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/errors.h"
#include "library/checked_file.h"
#include "posix/file_system.h"

namespace posix {
namespace {

// Never returns, so each check in checkOwnFolder can rely on the ones before it having passed. The
// code stays 0 where a rule, not a system call, refuses the folder.
[[noreturn]] void refuseFolder(const std::string& folder, std::string_view role,
                               const std::string& why, std::uint32_t code = 0) {
  throw base::IoError(code, "cannot keep " + std::string(role) + " in " + folder + ": " + why);
}

}  // namespace

std::string readWholeFile(const std::string& path, std::uint64_t maxBytes, std::string_view role) {
  FileSystem files;
  return library::readWholeFile(files, path, maxBytes, role);
}

void replaceWholeFile(const std::string& path, const std::string& text) {
  // Constructing it also makes the whole process ignore SIGXFSZ, so a write past the file size
  // limit fails with EFBIG instead of ending the process.
  FileSystem files;
  library::replaceWholeFile(files, path, text);
}

void checkOwnFolder(const std::string& folder, std::string_view role) {
  struct stat status {};
  // lstat, since stat would follow a link and the S_ISLNK test below could never hold.
  if (::lstat(folder.c_str(), &status) != 0) {
    // Saved first: constructing FileSystem makes calls that may change errno.
    const int error = errno;
    FileSystem files;
    refuseFolder(folder, role, files.describe(static_cast<std::uint32_t>(error)),
                 static_cast<std::uint32_t>(error));
  }
  if (S_ISLNK(status.st_mode)) refuseFolder(folder, role, "it is a symbolic link");
  if (!S_ISDIR(status.st_mode)) refuseFolder(folder, role, "it is not a folder");
  if (status.st_uid != ::geteuid()) {
    refuseFolder(folder, role, "it belongs to user " + std::to_string(status.st_uid));
  }
  // Mode 0775 leaves 0020 here and is refused, 0755 leaves 0 and passes; a sticky bit, as in
  // 01777, makes no exception.
  if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    refuseFolder(folder, role, "other users may write it");
  }
}

}  // namespace posix
