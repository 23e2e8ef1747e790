// The song file's files opened by name, each action checked: a failed one raises base::IoError
// that names the file and says what failed, in the system's words and with its code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "library/song_record.h"
#include "platform/file_system.h"

namespace library {

// Raises the failure of a file system action on `path` as "cannot <action> <path><detail>:
// <the system's words> (<code>)"; does nothing when `error` is 0.
void check(platform::FileSystem& files, platform::SystemError error, std::string_view action,
           const std::string& path, std::string_view detail = {});

class CheckedFile {
 public:
  CheckedFile(platform::FileSystem& files, std::unique_ptr<platform::File> file, std::string path);

  const std::string& path() const { return path_; }

  std::uint64_t size();
  void seek(std::uint64_t offset);
  void read(void* buffer, std::size_t count);
  void write(const void* buffer, std::size_t count);
  void flush();
  void close();
  void lockForWriting(std::uint32_t waitMs);
  // Whether the path still names this file.
  bool isNamed();

  // The record at `index` of the file of `length` bytes. A read that the end of the file cuts
  // short is reported as the partial record it is, with the read's code.
  RecordBytes readRecordAt(std::uint64_t index, std::uint64_t length);

 private:
  void check(platform::SystemError error, std::string_view action, std::string_view detail = {});

  platform::FileSystem& files_;
  std::unique_ptr<platform::File> file_;
  std::string path_;
};

// Opens a file by name with `open` (a FileSystem member), checked.
using Opening = platform::SystemError (platform::FileSystem::*)(const std::string&,
                                                                std::unique_ptr<platform::File>&);
CheckedFile openChecked(platform::FileSystem& files, Opening open, const std::string& path);

}  // namespace library
