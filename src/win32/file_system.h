// Files on Windows: the song file's file system with GetLastError codes.
#pragma once

#include <cstdint>

#include "platform/file_system.h"

namespace win32 {

// Every handle shares reading, writing and deleting, so SAVE's own handle and the song file's
// operations live side by side. `replace` is a plain rename, refused while another handle holds
// the target open; the song file copes with that. The writers' lock is LockFileEx on a byte far
// beyond the records, the records' lock on the byte after it. Names keep symbolic links as they
// are.
class FileSystem final : public platform::FileSystem {
 public:
  std::string fullName(const std::string& name) override;
  std::string describe(platform::SystemError error) override;
  bool isHeldElsewhere(platform::SystemError error) override;
  bool isLackOfRoomOrAccess(platform::SystemError error) override;
  // Files here have no owners in FileFacts' terms: every one counts as the process's own, and
  // access is the system's lists' to grant.
  std::uint32_t user() override { return 0; }
  bool mayWrite(std::uint32_t /*user*/, const platform::FileFacts& /*file*/) override {
    return true;
  }
  platform::SystemError openExisting(const std::string& name,
                                     std::unique_ptr<platform::File>& file) override;
  platform::SystemError openForReading(const std::string& name,
                                       std::unique_ptr<platform::File>& file) override;
  // A name here keeps its links as they are: as openForReading.
  platform::SystemError openForReadingDirectly(const std::string& name,
                                               std::unique_ptr<platform::File>& file) override {
    return openForReading(name, file);
  }
  platform::SystemError openOrCreate(const std::string& name,
                                     std::unique_ptr<platform::File>& file) override;
  platform::SystemError createNew(const std::string& prefix, const std::string& accessOf,
                                  std::string& name,
                                  std::unique_ptr<platform::File>& file) override;
  platform::SystemError replace(const std::string& from, const std::string& to) override;
  platform::SystemError renameToNew(const std::string& from, const std::string& to) override;
  platform::SystemError remove(const std::string& name) override;
  platform::SystemError exists(const std::string& name, bool& found) override;
  // A reparse point: a symbolic link or a junction.
  platform::SystemError isLink(const std::string& name, bool& link) override;
  platform::SystemError namesStartingWith(const std::string& prefix,
                                          std::vector<std::string>& names) override;

 private:
  std::uint64_t created_ = 0;
};

}  // namespace win32
