// Song files on disk for the tests that run writers in processes of their own: a file system
// that can kill its process at a chosen file action and refuse to replace the song file, a
// folder of its own, and whole files read and written.
#pragma once

#include <cstddef>
#include <limits>
#include <string>

#include "library/memory_file_system.h"
#include "posix/file_system.h"
#include "support/files/forwarding_file_system.h"
#include "support/files/whole_file.h"

namespace library_test {

constexpr std::size_t Never = std::numeric_limits<std::size_t>::max();

// Counts the file actions of the file system and of every file it opened, and kills its own
// process with SIGKILL just before the action numbered `killAt`. It can refuse, with EACCES, to
// replace the file named `refusedTarget`, as Windows does while another handle holds it open.
class KillingFileSystem final : public files_test::ForwardingFileSystem {
 public:
  KillingFileSystem(std::size_t killAt, const std::string& refusedTarget);

  std::size_t actions() const { return actions_; }
  // The rename that commits an insertion: over the song file, or to the journal.
  std::size_t commitAction() const { return commitAction_; }
  std::size_t refusals() const { return refusals_; }

  platform::SystemError replace(const std::string& from, const std::string& to) override;
  platform::SystemError renameToNew(const std::string& from, const std::string& to) override;

 private:
  void beforeAction() override;

  posix::FileSystem real_;
  std::size_t killAt_ = Never;
  std::string refusedTarget_;
  std::size_t actions_ = 0;
  std::size_t commitAction_ = Never;
  std::size_t refusals_ = 0;
};

// A fresh folder under the test's temporary directory, removed with everything in it.
class SongFolder {
 public:
  SongFolder();
  SongFolder(const SongFolder&) = delete;
  SongFolder& operator=(const SongFolder&) = delete;
  ~SongFolder();

  const std::string& path() const { return path_; }
  std::string songFile() const { return path_ + "/Songs.CVN"; }
  // The names in the folder, sorted.
  std::vector<std::string> names() const;

 private:
  std::string path_;
};

using files_test::readWhole;
using files_test::writeWhole;

}  // namespace library_test
