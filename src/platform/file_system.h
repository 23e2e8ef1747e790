// Files by name in the current working directory: what the song file needs, with the system's error
// codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// 0 means success; any other value is the system's error code (errno or GetLastError()).
using SystemError = std::uint32_t;

class File {
 public:
  virtual ~File() = default;
  virtual SystemError size(std::uint64_t& bytes) = 0;
  virtual SystemError seek(std::uint64_t offset) = 0;
  // Reads exactly `count` bytes; when the file ends first it fails with the system's code for
  // a read past the end (ERROR_HANDLE_EOF on Windows, EIO on POSIX). `got` tells how many
  // arrived either way.
  virtual SystemError read(void* buffer, std::size_t count, std::size_t& got) = 0;
  // Writes all `count` bytes or fails.
  virtual SystemError write(const void* buffer, std::size_t count) = 0;
  // Flushes what was written to the disk.
  virtual SystemError flush() = 0;
  // Closes the file; a file not closed explicitly is closed by its destructor.
  virtual SystemError close() = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Opens an existing file with read and write access, shared with other handles for reading,
  // writing and replacing it. Never creates the file.
  virtual SystemError openExisting(const std::string& name, std::unique_ptr<File>& file) = 0;
  // Creates a file, empty, with read and write access and the same sharing; an existing file
  // of that name is truncated.
  virtual SystemError create(const std::string& name, std::unique_ptr<File>& file) = 0;
  // Opens a file like `openExisting`, creating it empty when there is none; never truncates.
  virtual SystemError openOrCreate(const std::string& name, std::unique_ptr<File>& file) = 0;
  // Renames `from` over `to` in one step: afterwards `to` holds either its old or its new
  // contents, never a mix. `from` must be closed. It may be refused while another handle holds
  // `to` open (Windows before its POSIX rename semantics); `to` is then left as it was.
  virtual SystemError replace(const std::string& from, const std::string& to) = 0;
  virtual SystemError remove(const std::string& name) = 0;
  // Tells whether a file of that name exists; fails only when the system cannot tell.
  virtual SystemError exists(const std::string& name, bool& found) = 0;
};

}  // namespace platform
