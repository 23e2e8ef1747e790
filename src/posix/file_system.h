// Files on a POSIX system: the song file's file system with errno codes.
#pragma once

#include <cstdint>

#include "platform/file_system.h"

namespace posix {

// POSIX has no sharing modes: every handle may read and write beside any other, and a rename
// over a file leaves the handles open on it reading the old contents. The writers' lock is
// flock(2), which only the song file's writers take; the records' lock an open file
// description's lock. SIGXFSZ is ignored from the first one made on, so that a write beyond the
// file size limit fails instead of killing the process.
class FileSystem final : public platform::FileSystem {
 public:
  FileSystem();
  // realpath(3); a name that names no file gets its folder's real path.
  std::string fullName(const std::string& name) override;
  std::string describe(platform::SystemError error) override;
  bool isHeldElsewhere(platform::SystemError error) override;
  bool isLackOfRoomOrAccess(platform::SystemError error) override;
  // The effective user ID.
  std::uint32_t user() override;
  // Group membership as getgrouplist(3) tells it for the user's name.
  bool mayWrite(std::uint32_t user, const platform::FileFacts& file) override;
  platform::SystemError openExisting(const std::string& name,
                                     std::unique_ptr<platform::File>& file) override;
  platform::SystemError openForReading(const std::string& name,
                                       std::unique_ptr<platform::File>& file) override;
  platform::SystemError openForReadingDirectly(const std::string& name,
                                               std::unique_ptr<platform::File>& file) override;
  platform::SystemError openOrCreate(const std::string& name,
                                     std::unique_ptr<platform::File>& file) override;
  platform::SystemError createNew(const std::string& prefix, const std::string& accessOf,
                                  std::string& name,
                                  std::unique_ptr<platform::File>& file) override;
  // rename(2), then an fsync of the folder so the new name survives a crash.
  platform::SystemError replace(const std::string& from, const std::string& to) override;
  // renameat2(2) with RENAME_NOREPLACE, then an fsync of the folder.
  platform::SystemError renameToNew(const std::string& from, const std::string& to) override;
  platform::SystemError remove(const std::string& name) override;
  platform::SystemError exists(const std::string& name, bool& found) override;
  platform::SystemError isLink(const std::string& name, bool& link) override;
  platform::SystemError namesStartingWith(const std::string& prefix,
                                          std::vector<std::string>& names) override;

 private:
  std::uint64_t created_ = 0;
};

}  // namespace posix
