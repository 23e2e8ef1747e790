// Files on Windows over CreateFileA and friends.
#include "win32/file_system.h"

#include <windows.h>

#include <algorithm>

namespace win32 {
namespace {

// ReadFile and WriteFile move at most this much per call.
constexpr std::size_t ChunkBytes = 1u << 30;
// The writers' lock is the byte at 4 GiB: Windows' locks are mandatory, so a lock on the
// records would stop every other handle reading them. No song file grows that far.
constexpr DWORD LockOffsetHigh = 1;
// The records' lock is the byte after it.
constexpr DWORD RecordsLockOffset = 1;
// The longest pause between two tries at a lock held elsewhere, in milliseconds.
constexpr DWORD LongestLockPauseMs = 8;

platform::SystemError lastError() {
  const DWORD code = GetLastError();
  return code != 0 ? code : ERROR_GEN_FAILURE;
}

bool sameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

platform::FileKind kindOf(DWORD type) {
  switch (type) {
    case FILE_TYPE_DISK: return platform::FileKind::Regular;
    case FILE_TYPE_PIPE: return platform::FileKind::Fifo;
    case FILE_TYPE_CHAR: return platform::FileKind::Device;
    default: return platform::FileKind::Other;
  }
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

  // A folder opens only with backup semantics, which no open here asks for.
  platform::SystemError facts(platform::FileFacts& facts) override {
    const DWORD type = GetFileType(handle_);
    if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) return lastError();
    facts.kind = kindOf(type);
    if (facts.kind != platform::FileKind::Regular) return 0;
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handle_, &information)) return lastError();
    facts.size = (std::uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow;
    facts.links = information.nNumberOfLinks;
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

  // ReadFile at an offset: on a handle opened for synchronous access it moves the position too.
  platform::SystemError readAt(std::uint64_t offset, void* buffer, std::size_t count,
                               std::size_t& got) override {
    got = 0;
    auto* bytes = static_cast<char*>(buffer);
    while (got < count) {
      OVERLAPPED at{};
      const std::uint64_t from = offset + got;
      at.Offset = static_cast<DWORD>(from);
      at.OffsetHigh = static_cast<DWORD>(from >> 32);
      DWORD moved = 0;
      const auto chunk = static_cast<DWORD>(std::min(count - got, ChunkBytes));
      if (!ReadFile(handle_, bytes + got, chunk, &moved, &at)) return lastError();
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

  // Closing the handle releases the lock.
  platform::SystemError lockForWriting(std::uint32_t waitMs) override {
    return lockByte(0, LOCKFILE_EXCLUSIVE_LOCK, waitMs);
  }

  platform::SystemError lockRecords(bool exclusive, std::uint32_t waitMs) override {
    return lockByte(RecordsLockOffset, exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0, waitMs);
  }

  platform::SystemError isNamed(const std::string& name, bool& named) override {
    named = false;
    BY_HANDLE_FILE_INFORMATION open{};
    if (!GetFileInformationByHandle(handle_, &open)) return lastError();
    const HANDLE other = CreateFileA(name.c_str(), 0, ShareAll, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    if (other == INVALID_HANDLE_VALUE) {
      const platform::SystemError error = lastError();
      return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? 0 : error;
    }
    BY_HANDLE_FILE_INFORMATION atName{};
    const bool known = GetFileInformationByHandle(other, &atName);
    const platform::SystemError error = known ? 0 : lastError();
    CloseHandle(other);
    named = known && sameFile(open, atName);
    return error;
  }

 private:
  // LockFileEx on the byte at 4 GiB + `offset`. It waits without a bound or not at all: it is
  // tried again after pauses that grow up to a few milliseconds.
  platform::SystemError lockByte(DWORD offset, DWORD flags, std::uint32_t waitMs) {
    const ULONGLONG deadline = GetTickCount64() + waitMs;
    for (DWORD pause = 1;; pause = std::min<DWORD>(2 * pause, LongestLockPauseMs)) {
      OVERLAPPED at{};
      at.Offset = offset;
      at.OffsetHigh = LockOffsetHigh;
      if (LockFileEx(handle_, flags | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) return 0;
      const DWORD error = lastError();
      if (error != ERROR_LOCK_VIOLATION) return error;
      const ULONGLONG now = GetTickCount64();
      if (now >= deadline) return ERROR_LOCK_VIOLATION;
      Sleep(static_cast<DWORD>(std::min<ULONGLONG>(pause, deadline - now)));
    }
  }

  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

platform::SystemError openFile(const std::string& name, DWORD access, DWORD disposition,
                               std::unique_ptr<platform::File>& file) {
  const HANDLE handle = CreateFileA(name.c_str(), access, ShareAll, nullptr, disposition,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return lastError();
  file = std::make_unique<File>(handle);
  return 0;
}

constexpr DWORD ReadWrite = GENERIC_READ | GENERIC_WRITE;

// The folder part of a name with its final separator, empty for a name in the current folder.
std::string folderPartOf(const std::string& name) {
  const std::size_t separator = name.find_last_of("\\/:");
  return separator == std::string::npos ? std::string() : name.substr(0, separator + 1);
}

}  // namespace

std::string FileSystem::fullName(const std::string& name) {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD length =
        GetFullPathNameA(name.c_str(), static_cast<DWORD>(path.size()), path.data(), nullptr);
    if (length == 0) return name;
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(length);
  }
}

// The system's message without the line end and full stop it closes with.
std::string FileSystem::describe(platform::SystemError error) {
  char text[512] = {};
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, error, 0, text, sizeof text, nullptr);
  std::string words(text, length);
  while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == ' ' ||
                            words.back() == '.')) {
    words.pop_back();
  }
  return words.empty() ? "unknown error" : words;
}

bool FileSystem::isHeldElsewhere(platform::SystemError error) {
  return error == ERROR_LOCK_VIOLATION;
}

bool FileSystem::isLackOfRoomOrAccess(platform::SystemError error) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return true;
    default: return false;
  }
}

platform::SystemError FileSystem::openExisting(const std::string& name,
                                               std::unique_ptr<platform::File>& file) {
  return openFile(name, ReadWrite, OPEN_EXISTING, file);
}

platform::SystemError FileSystem::openForReading(const std::string& name,
                                                 std::unique_ptr<platform::File>& file) {
  return openFile(name, GENERIC_READ, OPEN_EXISTING, file);
}

platform::SystemError FileSystem::openOrCreate(const std::string& name,
                                               std::unique_ptr<platform::File>& file) {
  return openFile(name, ReadWrite, OPEN_ALWAYS, file);
}

// The process's number and a count make the name; one taken already is passed over.
// The new file has the security of the folder it is made in, as the song file has.
platform::SystemError FileSystem::createNew(const std::string& prefix, const std::string&,
                                            std::string& name,
                                            std::unique_ptr<platform::File>& file) {
  constexpr int Tries = 100;
  platform::SystemError error = ERROR_FILE_EXISTS;
  for (int tried = 0; tried < Tries && error == ERROR_FILE_EXISTS; ++tried) {
    name = prefix + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(created_++);
    error = openFile(name, ReadWrite, CREATE_NEW, file);
  }
  return error;
}

// A plain rename: it is refused (access denied) while another handle holds `to` open, whatever
// that handle shares, before Windows 10's POSIX rename semantics and under Wine. The song file
// then takes its journaled way. The new file has the security of the folder it was made in, as
// the old one had.
platform::SystemError FileSystem::replace(const std::string& from, const std::string& to) {
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? 0
             : lastError();
}

platform::SystemError FileSystem::renameToNew(const std::string& from, const std::string& to) {
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) ? 0 : lastError();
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

platform::SystemError FileSystem::isLink(const std::string& name, bool& link) {
  const DWORD attributes = GetFileAttributesA(name.c_str());
  link = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  if (attributes != INVALID_FILE_ATTRIBUTES) return 0;
  const platform::SystemError error = lastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? 0 : error;
}

// The pattern matches short names as well, so each name found is held to the prefix again.
platform::SystemError FileSystem::namesStartingWith(const std::string& prefix,
                                                    std::vector<std::string>& names) {
  names.clear();
  WIN32_FIND_DATAA found{};
  const HANDLE search = FindFirstFileA((prefix + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    const platform::SystemError error = lastError();
    return error == ERROR_FILE_NOT_FOUND ? 0 : error;
  }
  const std::string folderPart = folderPartOf(prefix);
  do {
    std::string name = folderPart + found.cFileName;
    if (name.rfind(prefix, 0) == 0) names.push_back(std::move(name));
  } while (FindNextFileA(search, &found));
  const platform::SystemError error = GetLastError() == ERROR_NO_MORE_FILES ? 0 : lastError();
  FindClose(search);
  return error;
}

}  // namespace win32
