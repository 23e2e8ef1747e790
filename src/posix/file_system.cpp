// Files on a POSIX system with open(2), read(2), write(2), fsync(2) and rename(2).
#include "posix/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace posix {
namespace {

platform::SystemError lastError() {
  return static_cast<platform::SystemError>(errno);
}

class File final : public platform::File {
 public:
  explicit File(int descriptor) : descriptor_(descriptor) {}
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() override {
    if (descriptor_ >= 0) ::close(descriptor_);
  }

  platform::SystemError size(std::uint64_t& bytes) override {
    struct stat status {};
    if (::fstat(descriptor_, &status) != 0) return lastError();
    bytes = static_cast<std::uint64_t>(status.st_size);
    return 0;
  }

  platform::SystemError seek(std::uint64_t offset) override {
    if (::lseek(descriptor_, static_cast<off_t>(offset), SEEK_SET) < 0) return lastError();
    return 0;
  }

  // A read past the end fails with EIO, as a read error of the device would.
  platform::SystemError read(void* buffer, std::size_t count, std::size_t& got) override {
    got = 0;
    auto* bytes = static_cast<char*>(buffer);
    while (got < count) {
      const ssize_t done = ::read(descriptor_, bytes + got, count - got);
      if (done < 0 && errno == EINTR) continue;
      if (done < 0) return lastError();
      if (done == 0) return EIO;
      got += static_cast<std::size_t>(done);
    }
    return 0;
  }

  platform::SystemError write(const void* buffer, std::size_t count) override {
    std::size_t written = 0;
    const auto* bytes = static_cast<const char*>(buffer);
    while (written < count) {
      const ssize_t done = ::write(descriptor_, bytes + written, count - written);
      if (done < 0 && errno == EINTR) continue;
      if (done < 0) return lastError();
      written += static_cast<std::size_t>(done);
    }
    return 0;
  }

  platform::SystemError flush() override {
    if (::fsync(descriptor_) != 0) return lastError();
    return 0;
  }

  platform::SystemError close() override {
    const int descriptor = descriptor_;
    descriptor_ = -1;
    // The descriptor is gone even when close(2) reports an error, so it is never closed twice.
    if (::close(descriptor) != 0) return lastError();
    return 0;
  }

 private:
  int descriptor_ = -1;
};

platform::SystemError openFile(const std::string& name, int flags,
                               std::unique_ptr<platform::File>& file) {
  constexpr mode_t ReadWriteForAll = 0666;  // narrowed by the umask
  int descriptor = -1;
  do {
    descriptor = ::open(name.c_str(), flags | O_RDWR | O_CLOEXEC, ReadWriteForAll);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) return lastError();
  file = std::make_unique<File>(descriptor);
  return 0;
}

std::string folderOf(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return name.substr(0, slash);
}

platform::SystemError syncFolder(const std::string& folder) {
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return lastError();
  const platform::SystemError error = ::fsync(descriptor) == 0 ? 0 : lastError();
  ::close(descriptor);
  return error;
}

}  // namespace

platform::SystemError FileSystem::openExisting(const std::string& name,
                                               std::unique_ptr<platform::File>& file) {
  return openFile(name, 0, file);
}

platform::SystemError FileSystem::create(const std::string& name,
                                         std::unique_ptr<platform::File>& file) {
  return openFile(name, O_CREAT | O_TRUNC, file);
}

platform::SystemError FileSystem::openOrCreate(const std::string& name,
                                               std::unique_ptr<platform::File>& file) {
  return openFile(name, O_CREAT, file);
}

platform::SystemError FileSystem::replace(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return lastError();
  return syncFolder(folderOf(to));
}

platform::SystemError FileSystem::remove(const std::string& name) {
  if (::unlink(name.c_str()) != 0) return lastError();
  return 0;
}

platform::SystemError FileSystem::exists(const std::string& name, bool& found) {
  struct stat status {};
  found = ::stat(name.c_str(), &status) == 0;
  if (found || errno == ENOENT || errno == ENOTDIR) return 0;
  return lastError();
}

}  // namespace posix
