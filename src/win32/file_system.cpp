// Files on Windows over CreateFileA and friends.
#include "win32/file_system.h"

#include <windows.h>

#include <algorithm>

namespace win32 {
namespace {

// ReadFile and WriteFile move at most this much per call.
constexpr std::size_t ChunkBytes = 1u << 30;

platform::SystemError lastError() {
  const DWORD code = GetLastError();
  return code != 0 ? code : ERROR_GEN_FAILURE;
}

class File final : public platform::File {
 public:
  explicit File(HANDLE handle) : handle_(handle) {}
  ~File() override { close(); }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  platform::SystemError size(std::uint64_t& bytes) override {
    LARGE_INTEGER length{};
    if (!GetFileSizeEx(handle_, &length)) return lastError();
    bytes = static_cast<std::uint64_t>(length.QuadPart);
    return 0;
  }

  platform::SystemError seek(std::uint64_t offset) override {
    LARGE_INTEGER to{};
    to.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(handle_, to, nullptr, FILE_BEGIN) ? 0 : lastError();
  }

  platform::SystemError read(void* buffer, std::size_t count, std::size_t& got) override {
    got = 0;
    auto* bytes = static_cast<char*>(buffer);
    while (got < count) {
      DWORD moved = 0;
      const auto chunk = static_cast<DWORD>(std::min(count - got, ChunkBytes));
      if (!ReadFile(handle_, bytes + got, chunk, &moved, nullptr)) return lastError();
      if (moved == 0) return ERROR_HANDLE_EOF;
      got += moved;
    }
    return 0;
  }

  platform::SystemError write(const void* buffer, std::size_t count) override {
    std::size_t done = 0;
    const auto* bytes = static_cast<const char*>(buffer);
    while (done < count) {
      DWORD moved = 0;
      const auto chunk = static_cast<DWORD>(std::min(count - done, ChunkBytes));
      if (!WriteFile(handle_, bytes + done, chunk, &moved, nullptr)) return lastError();
      if (moved == 0) return ERROR_WRITE_FAULT;
      done += moved;
    }
    return 0;
  }

  platform::SystemError flush() override { return FlushFileBuffers(handle_) ? 0 : lastError(); }

  platform::SystemError close() override {
    if (handle_ == INVALID_HANDLE_VALUE) return 0;
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return CloseHandle(handle) ? 0 : lastError();
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

platform::SystemError openFile(const std::string& name, DWORD disposition,
                               std::unique_ptr<platform::File>& file) {
  const HANDLE handle = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return lastError();
  file = std::make_unique<File>(handle);
  return 0;
}

}  // namespace

platform::SystemError FileSystem::openExisting(const std::string& name,
                                               std::unique_ptr<platform::File>& file) {
  return openFile(name, OPEN_EXISTING, file);
}

platform::SystemError FileSystem::create(const std::string& name,
                                         std::unique_ptr<platform::File>& file) {
  return openFile(name, CREATE_ALWAYS, file);
}

platform::SystemError FileSystem::openOrCreate(const std::string& name,
                                               std::unique_ptr<platform::File>& file) {
  return openFile(name, OPEN_ALWAYS, file);
}

// A plain rename: it is refused (access denied) while another handle holds `to` open, whatever
// that handle shares, before Windows 10's POSIX rename semantics and under Wine. The song file
// then takes its journaled way.
platform::SystemError FileSystem::replace(const std::string& from, const std::string& to) {
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? 0
             : lastError();
}

platform::SystemError FileSystem::remove(const std::string& name) {
  return DeleteFileA(name.c_str()) ? 0 : lastError();
}

platform::SystemError FileSystem::exists(const std::string& name, bool& found) {
  found = GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES;
  if (found) return 0;
  const platform::SystemError error = lastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? 0 : error;
}

}  // namespace win32
