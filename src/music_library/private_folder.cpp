// The index's folder: made for the user alone, then checked as every folder of the user's own
// files is.
#include "music_library/private_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "base/errors.h"
#include "posix/checked_files.h"

namespace music_library {

void MakePrivateFolder(const std::string& folder) {
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(folder).parent_path(), ignored);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    throw base::IoError(
        errno, "the library's folder " + folder + " cannot be made: " + std::strerror(errno));
  }
  posix::checkOwnFolder(folder, "the music library");
}

}  // namespace music_library
