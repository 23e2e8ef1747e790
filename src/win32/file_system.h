// Files on Windows: the song file's file system with GetLastError codes.
#pragma once

#include "platform/file_system.h"

namespace win32 {

// Every handle is opened with read and write access and shares reading, writing and deleting,
// so SAVE's own handle and the song file's operations live side by side. `replace` is a plain
// rename, refused while another handle holds the target open; the song file copes with that.
class FileSystem final : public platform::FileSystem {
 public:
  platform::SystemError openExisting(const std::string& name,
                                     std::unique_ptr<platform::File>& file) override;
  platform::SystemError create(const std::string& name,
                               std::unique_ptr<platform::File>& file) override;
  platform::SystemError openOrCreate(const std::string& name,
                                     std::unique_ptr<platform::File>& file) override;
  platform::SystemError replace(const std::string& from, const std::string& to) override;
  platform::SystemError remove(const std::string& name) override;
  platform::SystemError exists(const std::string& name, bool& found) override;
};

}  // namespace win32
