// Song files on disk for the process tests.
#include "library/disk_song_files.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <stdexcept>

#include <gtest/gtest.h>

namespace library_test {

// Passes file actions on to the real file system while numbering them from 0, and kills the
// process when the number reaches killAt_. The refused target is kept as a full name because
// replace compares it with the name it is given. SongFolder supplies the temporary folder in which
// such runs leave their files.
KillingFileSystem::KillingFileSystem(std::size_t killAt, const std::string& refusedTarget)
    : ForwardingFileSystem(real_),
      killAt_(killAt),
      refusedTarget_(refusedTarget.empty() ? refusedTarget : real_.fullName(refusedTarget)) {}

platform::SystemError KillingFileSystem::replace(const std::string& from, const std::string& to) {
  if (to == refusedTarget_) {
    // A refusal never reaches the base class, so it is counted here, and the process can be killed
    // at it too.
    beforeAction();
    ++refusals_;
    return EACCES;
  }
  // Read before forwarding, while actions_ is still the number the next action will get.
  commitAction_ = actions_;
  return ForwardingFileSystem::replace(from, to);
}

platform::SystemError KillingFileSystem::renameToNew(const std::string& from,
                                                     const std::string& to) {
  commitAction_ = actions_;
  return ForwardingFileSystem::renameToNew(from, to);
}

void KillingFileSystem::beforeAction() {
  // The old count is compared, so killAt 0 dies before the first action. SIGKILL cannot be caught:
  // no destructor runs to tidy up.
  if (actions_++ == killAt_) ::kill(::getpid(), SIGKILL);
}

SongFolder::SongFolder() {
  std::string pattern = ::testing::TempDir() + "songs_XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp " + pattern);
  path_ = std::filesystem::canonical(pattern).string();
}

SongFolder::~SongFolder() {
  std::filesystem::remove_all(path_);
}

std::vector<std::string> SongFolder::names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace library_test
