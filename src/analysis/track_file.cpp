// A track file as the analysis opens it.
#include "analysis/track_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace analysis {

std::optional<std::string> Unreadable(const std::string& path) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0) return std::string("cannot be read: ") + std::strerror(errno);
  struct stat status {};
  // Opening a directory read-only succeeds, so the type must be checked as well. Asking the open
  // descriptor, not the path, tests the very file opened; a failed fstat counts as not regular.
  const bool regular = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
  ::close(descriptor);
  if (!regular) return std::string("not a file");
  return std::nullopt;
}

}  // namespace analysis
