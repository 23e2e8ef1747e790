// The in-memory file system of the song file's tests.
#include "library/memory_file_system.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace library_test {

// Keeps each file as a shared buffer under its name, and opens handles on the buffer, so a handle
// keeps its contents when the name is moved, replaced or removed. Handle counts and locks are
// likewise kept per buffer. Operations of the platform interface pass through begin(), which
// numbers the action and may return an injected error before anything changes; a write is the
// exception and stores half. The constructor registers a handle and release() undoes that, once,
// from close() or the destructor.
class MemoryFile final : public platform::File {
 public:
  MemoryFile(MemoryFileSystem& files, std::shared_ptr<Bytes> contents, bool writable)
      : files_(files), contents_(std::move(contents)), writable_(writable) {
    ++files_.openHandles_;
    ++files_.handlesOn_[contents_.get()];
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  // Calls release(), not close(), so dropping a handle is no numbered action and cannot be made to
  // fail.
  ~MemoryFile() override { release(); }

  platform::SystemError size(std::uint64_t& bytes) override {
    if (const auto error = begin()) return error;
    bytes = contents_->size();
    return 0;
  }

  platform::SystemError facts(platform::FileFacts& facts) override {
    if (const auto error = begin()) return error;
    facts = {platform::FileKind::Regular, contents_->size(), 1};
    return 0;
  }

  platform::SystemError seek(std::uint64_t offset) override {
    if (const auto error = begin()) return error;
    // Any offset is accepted. Past the end, a read gets nothing and a write fills the gap with
    // zeros.
    position_ = offset;
    return 0;
  }

  platform::SystemError read(void* buffer, std::size_t count, std::size_t& got) override {
    got = 0;
    if (const auto error = begin()) return error;
    return copyOut(buffer, count, got);
  }

  // A read at an offset is one action, as a seek and a read would be two.
  platform::SystemError readAt(std::uint64_t offset, void* buffer, std::size_t count,
                               std::size_t& got) override {
    got = 0;
    if (const auto error = begin()) return error;
    // The position moves too, so a plain read afterwards goes on behind these bytes.
    position_ = offset;
    return copyOut(buffer, count, got);
  }

  platform::SystemError write(const void* buffer, std::size_t count) override {
    if (!contents_) return InvalidHandle;
    // The error is held rather than returned at once, because a failed write still leaves its
    // first half: of 61 bytes, 30 are stored, as when a write is cut short.
    const platform::SystemError error = files_.begin();
    // A handle opened for reading stores nothing, not even the half; an injected error takes
    // precedence over AccessDenied.
    if (!writable_) return error ? error : AccessDenied;
    store(buffer, error ? count / 2 : count);
    return error;
  }

  platform::SystemError flush() override { return begin(); }

  platform::SystemError close() override {
    // A close that fails leaves the handle open and counted, with its locks, until a later close
    // or the destructor.
    if (const auto error = begin()) return error;
    release();
    return 0;
  }

  platform::SystemError lockForWriting(std::uint32_t) override {
    if (const auto error = begin()) return error;
    // The hook is cleared before it is called, so it runs once even if it locks a file itself. It
    // runs before the lock is taken, so another handle can get in first.
    if (files_.whenLocking_) std::exchange(files_.whenLocking_, nullptr)();
    // emplace leaves an existing holder in place. Locking again through the same handle succeeds;
    // any other handle gets LockViolation.
    const auto [holder, taken] = files_.lockHolders_.emplace(contents_.get(), this);
    return taken || holder->second == this ? 0 : LockViolation;
  }

  platform::SystemError lockRecords(bool exclusive, std::uint32_t) override {
    if (const auto error = begin()) return error;
    auto& holders = files_.recordLockHolders_[contents_.get()];
    const bool heldExclusively = files_.recordsLockedExclusively_.contains(contents_.get());
    // True when a handle other than this one holds the records. Sharing handles may join each
    // other, while an exclusive lock needs this handle to be the sole holder, so a lone sharer can
    // turn its lock exclusive.
    const bool others = !holders.empty() && !(holders.size() == 1 && holders.contains(this));
    if (others && (exclusive || heldExclusively)) return LockViolation;
    holders.insert(this);
    if (exclusive) files_.recordsLockedExclusively_.insert(contents_.get());
    return 0;
  }

  platform::SystemError isNamed(const std::string& name, bool& named) override {
    named = false;
    if (const auto error = begin()) return error;
    const auto found = files_.files_.find(name);
    // Compares buffers, not names: after another file has replaced this one, the name exists but
    // the answer is false.
    named = found != files_.files_.end() && found->second == contents_;
    return 0;
  }

 private:
  platform::SystemError begin() {
    // Checked before counting, so a call on a closed handle uses up no action number.
    if (!contents_) return InvalidHandle;
    return files_.begin();
  }

  platform::SystemError copyOut(void* buffer, std::size_t count, std::size_t& got) {
    // Recorded before the length is looked at, so a read at the end of the file counts as a read
    // as well.
    files_.readOffsets_.push_back(position_);
    // Past the end the subtraction would wrap around to a huge number, hence the test first.
    const std::uint64_t available =
        position_ < contents_->size() ? contents_->size() - position_ : 0;
    got = static_cast<std::size_t>(std::min<std::uint64_t>(available, count));
    if (got > 0) std::memcpy(buffer, contents_->data() + position_, got);
    position_ += got;
    files_.bytesRead_ += got;
    // A short read hands over what there is and still reports the end: in a file of 100 bytes, 61
    // bytes asked for at offset 61 give 39 and EndOfFile.
    return got < count ? EndOfFile : 0;
  }

  void store(const void* buffer, std::size_t count) {
    // Only grows the file; writing in its middle keeps the length. With 10 bytes, position 15 and
    // count 5 it becomes 20 long, bytes 10 to 14 being zero.
    if (contents_->size() < position_ + count) contents_->resize(position_ + count);
    std::memcpy(contents_->data() + position_, buffer, count);
    position_ += count;
    files_.bytesWritten_ += count;
  }

  void release() {
    // An empty contents_ marks a closed handle, so the destructor does nothing after a successful
    // close.
    if (!contents_) return;
    --files_.openHandles_;
    --files_.handlesOn_[contents_.get()];
    const auto holder = files_.lockHolders_.find(contents_.get());
    // The lock may belong to another handle on the same buffer, and then it must stay.
    if (holder != files_.lockHolders_.end() && holder->second == this) {
      files_.lockHolders_.erase(holder);
    }
    auto& recordHolders = files_.recordLockHolders_[contents_.get()];
    if (recordHolders.erase(this) > 0 && recordHolders.empty()) {
      files_.recordsLockedExclusively_.erase(contents_.get());
    }
    // Comes last, because the tables above are looked up by this buffer's address.
    contents_.reset();
  }

  MemoryFileSystem& files_;
  std::shared_ptr<Bytes> contents_;
  bool writable_ = true;
  std::uint64_t position_ = 0;
};

void MemoryFileSystem::put(const std::string& name, Bytes contents) {
  // Makes a new buffer rather than changing the old one, so handles already open go on seeing the
  // old contents.
  files_[name] = std::make_shared<Bytes>(std::move(contents));
}

std::optional<Bytes> MemoryFileSystem::contents(const std::string& name) const {
  const auto found = files_.find(name);
  if (found == files_.end()) return std::nullopt;
  return *found->second;
}

std::vector<std::string> MemoryFileSystem::names() const {
  std::vector<std::string> result;
  for (const auto& [name, contents] : files_) result.push_back(name);
  return result;
}

void MemoryFileSystem::failAction(std::size_t index, platform::SystemError code, bool andLater) {
  // Indexes count from the last resetCounts(), starting at 0. With index 2, only the third action
  // fails, or the third and all after it when `andLater` is set.
  failAt_ = index;
  failCode_ = code;
  failLater_ = andLater;
}

void MemoryFileSystem::noFailures() {
  failAt_.reset();
}

void MemoryFileSystem::resetCounts() {
  actions_ = 0;
  readOffsets_.clear();
  bytesRead_ = 0;
  bytesWritten_ = 0;
}

platform::SystemError MemoryFileSystem::begin() {
  // A failing action takes a number too, so a retry gets the next one and succeeds unless later
  // actions fail as well.
  const std::size_t index = actions_++;
  if (!failAt_) return 0;
  const bool fails = failLater_ ? index >= *failAt_ : index == *failAt_;
  return fails ? failCode_ : 0;
}

platform::SystemError MemoryFileSystem::openAs(const std::string& name,
                                               std::unique_ptr<platform::File>& file,
                                               bool writable) {
  // at() throws for an unknown name, so callers check for the file or create it first.
  file = std::make_unique<MemoryFile>(*this, files_.at(name), writable);
  return 0;
}

std::string MemoryFileSystem::describe(platform::SystemError error) {
  switch (error) {
    case FileNotFound: return "The file is not there";
    case AccessDenied: return "Access is denied";
    case InvalidHandle: return "The handle is closed";
    case SharingViolation: return "Another handle uses the file";
    case LockViolation: return "Another handle holds the lock";
    case EndOfFile: return "The file ends here";
    case AlreadyExists: return "The file is there already";
    default: return "Injected failure";
  }
}

bool MemoryFileSystem::isOpen(const std::string& name) const {
  const auto found = handlesOn_.find(files_.at(name).get());
  // A released buffer may keep an entry with count 0, so finding one is not enough.
  return found != handlesOn_.end() && found->second > 0;
}

platform::SystemError MemoryFileSystem::openExisting(const std::string& name,
                                                     std::unique_ptr<platform::File>& file) {
  if (const auto error = begin()) return error;
  if (!files_.contains(name)) return FileNotFound;
  if (readOnly_.contains(name)) return AccessDenied;
  return openAs(name, file);
}

platform::SystemError MemoryFileSystem::openForReading(const std::string& name,
                                                       std::unique_ptr<platform::File>& file) {
  if (const auto error = begin()) return error;
  if (!files_.contains(name)) return FileNotFound;
  // A name marked read-only can still be opened this way; the handle refuses writes by itself.
  return openAs(name, file, false);
}

platform::SystemError MemoryFileSystem::openOrCreate(const std::string& name,
                                                     std::unique_ptr<platform::File>& file) {
  if (const auto error = begin()) return error;
  // Tested before creating, so a read-only name that does not exist is refused and no file
  // appears.
  if (readOnly_.contains(name)) return AccessDenied;
  if (!files_.contains(name)) put(name, {});
  return openAs(name, file);
}

platform::SystemError MemoryFileSystem::createNew(const std::string& prefix, const std::string&,
                                                  std::string& name,
                                                  std::unique_ptr<platform::File>& file) {
  if (const auto error = begin()) return error;
  // Numbers go on from call to call, and taken names are skipped: if the prefix with 4 exists, 5
  // is tried.
  do {
    name = prefix + std::to_string(created_++);
  } while (files_.contains(name));
  put(name, {});
  return openAs(name, file);
}

void MemoryFileSystem::move(const std::string& from, const std::string& to) {
  // The buffer itself changes names, nothing is copied. A file replaced at `to` lives on only
  // through handles still open on it.
  files_[to] = files_.at(from);
  files_.erase(from);
}

// As with MoveFileEx, the file renamed must not be open; the one replaced may be, unless the
// file system refuses that too.
platform::SystemError MemoryFileSystem::replace(const std::string& from, const std::string& to) {
  if (const auto error = begin()) return error;
  if (!files_.contains(from)) return FileNotFound;
  if (isOpen(from)) return SharingViolation;
  // Checked before the move, so a refused replace leaves both files as they were.
  if (refuseOpenTargets_ && files_.contains(to) && isOpen(to)) return AccessDenied;
  move(from, to);
  return 0;
}

platform::SystemError MemoryFileSystem::renameToNew(const std::string& from,
                                                    const std::string& to) {
  if (const auto error = begin()) return error;
  if (!files_.contains(from)) return FileNotFound;
  if (isOpen(from)) return SharingViolation;
  if (files_.contains(to)) return AlreadyExists;
  move(from, to);
  return 0;
}

platform::SystemError MemoryFileSystem::remove(const std::string& name) {
  if (const auto error = begin()) return error;
  if (!files_.contains(name)) return FileNotFound;
  // An open file can be removed; its handles keep reading and writing the buffer, which no longer
  // has this name.
  files_.erase(name);
  return 0;
}

platform::SystemError MemoryFileSystem::exists(const std::string& name, bool& found) {
  if (const auto error = begin()) return error;
  found = files_.contains(name);
  return 0;
}

platform::SystemError MemoryFileSystem::namesStartingWith(const std::string& prefix,
                                                          std::vector<std::string>& names) {
  // Cleared before the action is counted, so a failure leaves an empty list rather than the
  // caller's old names.
  names.clear();
  if (const auto error = begin()) return error;
  for (const auto& [name, contents] : files_) {
    if (name.starts_with(prefix)) names.push_back(name);
  }
  return 0;
}

}  // namespace library_test
