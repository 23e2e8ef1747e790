// An in-memory file system for the song file's tests: counts every file action, logs the
// offsets read, and makes a chosen action fail.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace library_test {

using Bytes = std::vector<std::uint8_t>;

// The codes the file system answers by itself (the Windows codes, to tell them from injected
// ones in the tests).
constexpr platform::SystemError FileNotFound = 2;
constexpr platform::SystemError AccessDenied = 5;
constexpr platform::SystemError InvalidHandle = 6;
constexpr platform::SystemError SharingViolation = 32;
constexpr platform::SystemError LockViolation = 33;
constexpr platform::SystemError EndOfFile = 38;
constexpr platform::SystemError AlreadyExists = 183;

class MemoryFile;

// Files are shared contents: a handle keeps the contents it opened, also after a replace or a
// remove of the name, as on POSIX (and on Windows with delete sharing). Names are full names
// as they stand. A writers' lock is held by one handle at a time and never waited for; the
// records' lock is shared or held by one, and never waited for either.
class MemoryFileSystem final : public platform::FileSystem {
 public:
  // Refuses, as Windows does, to replace a file that another handle holds open (AccessDenied).
  void refuseReplacingOpenFiles() { refuseOpenTargets_ = true; }
  void put(const std::string& name, Bytes contents);
  // The file can then be opened for reading only; opening it for writing is AccessDenied.
  void makeReadOnly(const std::string& name) { readOnly_.insert(name); }
  // Runs `action` once, when a handle next asks for the writers' lock: what another writer
  // does meanwhile.
  void whenLocking(std::function<void()> action) { whenLocking_ = std::move(action); }
  std::optional<Bytes> contents(const std::string& name) const;
  std::vector<std::string> names() const;

  // Makes the file action numbered `index` (from 0, counted over the file system and every file
  // it opened since the last resetCounts) fail with `code` and do nothing; a failing write
  // first writes half of its bytes, as a write that stopped part way. With `andLater` every
  // action after it fails as well.
  void failAction(std::size_t index, platform::SystemError code, bool andLater = false);
  void noFailures();

  void resetCounts();
  std::size_t actionCount() const { return actions_; }
  std::size_t readCount() const { return readOffsets_.size(); }
  const std::vector<std::uint64_t>& readOffsets() const { return readOffsets_; }
  std::uint64_t bytesRead() const { return bytesRead_; }
  std::uint64_t bytesWritten() const { return bytesWritten_; }
  int openHandles() const { return openHandles_; }

  std::string fullName(const std::string& name) override { return name; }
  std::string describe(platform::SystemError error) override;
  bool isHeldElsewhere(platform::SystemError error) override { return error == LockViolation; }
  bool isLackOfRoomOrAccess(platform::SystemError error) override {
    return error == AccessDenied || error == AlreadyExists;
  }
  // One user owns every file and may write it.
  std::uint32_t user() override { return 0; }
  bool mayWrite(std::uint32_t /*user*/, const platform::FileFacts& /*file*/) override {
    return true;
  }
  platform::SystemError openExisting(const std::string& name,
                                     std::unique_ptr<platform::File>& file) override;
  platform::SystemError openForReading(const std::string& name,
                                       std::unique_ptr<platform::File>& file) override;
  // There are no links here.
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
  platform::SystemError isLink(const std::string& /*name*/, bool& link) override {
    link = false;
    return 0;
  }
  platform::SystemError namesStartingWith(const std::string& prefix,
                                          std::vector<std::string>& names) override;

 private:
  friend class MemoryFile;

  // Counts an action and answers the injected failure for it, 0 when it goes ahead.
  platform::SystemError begin();
  platform::SystemError openAs(const std::string& name, std::unique_ptr<platform::File>& file,
                               bool writable = true);
  bool isOpen(const std::string& name) const;
  void move(const std::string& from, const std::string& to);

  std::map<std::string, std::shared_ptr<Bytes>> files_;
  std::map<const Bytes*, int> handlesOn_;
  std::map<const Bytes*, const MemoryFile*> lockHolders_;
  // Per file, the handles holding its records' lock and whether one holds it exclusively.
  std::map<const Bytes*, std::set<const MemoryFile*>> recordLockHolders_;
  std::set<const Bytes*> recordsLockedExclusively_;
  std::set<std::string> readOnly_;
  std::function<void()> whenLocking_;
  std::size_t created_ = 0;
  std::size_t actions_ = 0;
  std::optional<std::size_t> failAt_;
  platform::SystemError failCode_ = 0;
  bool failLater_ = false;
  std::vector<std::uint64_t> readOffsets_;
  std::uint64_t bytesRead_ = 0;
  std::uint64_t bytesWritten_ = 0;
  int openHandles_ = 0;
  bool refuseOpenTargets_ = false;
};

}  // namespace library_test
