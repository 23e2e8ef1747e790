// Files on a POSIX system: the song file's file system with errno codes.
#pragma once

#include "platform/file_system.h"

namespace posix {

// POSIX has no sharing modes: every handle may read and write beside any other, and a rename
// over a file leaves the handles open on it reading the old contents.
class FileSystem final : public platform::FileSystem {
 public:
  platform::SystemError openExisting(const std::string& name,
                                     std::unique_ptr<platform::File>& file) override;
  platform::SystemError create(const std::string& name,
                               std::unique_ptr<platform::File>& file) override;
  platform::SystemError openOrCreate(const std::string& name,
                                     std::unique_ptr<platform::File>& file) override;
  // rename(2), then an fsync of the folder so the new name survives a crash.
  platform::SystemError replace(const std::string& from, const std::string& to) override;
  platform::SystemError remove(const std::string& name) override;
  platform::SystemError exists(const std::string& name, bool& found) override;
};

}  // namespace posix
