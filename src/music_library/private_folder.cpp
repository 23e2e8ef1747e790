// The index's folder: opened without following a link, and checked as opened.
#include "music_library/private_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "base/errors.h"

namespace music_library {
namespace {

[[noreturn]] void refuse(std::uint32_t code, const std::string& folder, const std::string& why) {
  throw base::IoError(code, "the library's folder " + folder + " " + why);
}

}  // namespace

void MakePrivateFolder(const std::string& folder) {
  std::error_code ignored;
  const std::filesystem::path path(folder);
  std::filesystem::create_directories(path.parent_path(), ignored);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    refuse(errno, folder, std::string("cannot be made: ") + std::strerror(errno));
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    refuse(errno, folder,
           errno == ELOOP || errno == ENOTDIR
               ? "is not a folder (a link or a file)"
               : std::string("cannot be opened: ") + std::strerror(errno));
  }
  struct stat opened {};
  const int statResult = ::fstat(fd, &opened);
  ::close(fd);
  if (statResult != 0)
    refuse(errno, folder, std::string("cannot be read: ") + std::strerror(errno));
  if (opened.st_uid != ::geteuid()) refuse(EPERM, folder, "belongs to another user");
  if ((opened.st_mode & (S_IWGRP | S_IWOTH)) != 0) refuse(EPERM, folder, "is writable by others");
}

}  // namespace music_library
