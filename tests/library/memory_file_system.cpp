// The in-memory file system of the song file's tests.
#include "library/memory_file_system.h"

#include <algorithm>
#include <cstring>

namespace library_test {

class MemoryFile final : public platform::File {
 public:
  MemoryFile(MemoryFileSystem& files, std::shared_ptr<Bytes> contents)
      : files_(files), contents_(std::move(contents)) {
    ++files_.openHandles_;
    ++files_.handlesOn_[contents_.get()];
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  ~MemoryFile() override { release(); }

  platform::SystemError size(std::uint64_t& bytes) override {
    if (const auto error = begin()) return error;
    bytes = contents_->size();
    return 0;
  }

  platform::SystemError seek(std::uint64_t offset) override {
    if (const auto error = begin()) return error;
    position_ = offset;
    return 0;
  }

  platform::SystemError read(void* buffer, std::size_t count, std::size_t& got) override {
    got = 0;
    if (const auto error = begin()) return error;
    files_.readOffsets_.push_back(position_);
    const std::uint64_t available =
        position_ < contents_->size() ? contents_->size() - position_ : 0;
    got = static_cast<std::size_t>(std::min<std::uint64_t>(available, count));
    if (got > 0) std::memcpy(buffer, contents_->data() + position_, got);
    position_ += got;
    files_.bytesRead_ += got;
    return got < count ? EndOfFile : 0;
  }

  platform::SystemError write(const void* buffer, std::size_t count) override {
    if (!contents_) return InvalidHandle;
    const platform::SystemError error = files_.begin();
    store(buffer, error ? count / 2 : count);
    return error;
  }

  platform::SystemError flush() override { return begin(); }

  platform::SystemError close() override {
    if (const auto error = begin()) return error;
    release();
    return 0;
  }

 private:
  platform::SystemError begin() {
    if (!contents_) return InvalidHandle;
    return files_.begin();
  }

  void store(const void* buffer, std::size_t count) {
    if (contents_->size() < position_ + count) contents_->resize(position_ + count);
    std::memcpy(contents_->data() + position_, buffer, count);
    position_ += count;
    files_.bytesWritten_ += count;
  }

  void release() {
    if (!contents_) return;
    --files_.openHandles_;
    --files_.handlesOn_[contents_.get()];
    contents_.reset();
  }

  MemoryFileSystem& files_;
  std::shared_ptr<Bytes> contents_;
  std::uint64_t position_ = 0;
};

void MemoryFileSystem::put(const std::string& name, Bytes contents) {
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
  const std::size_t index = actions_++;
  if (!failAt_) return 0;
  const bool fails = failLater_ ? index >= *failAt_ : index == *failAt_;
  return fails ? failCode_ : 0;
}

platform::SystemError MemoryFileSystem::openAs(const std::string& name,
                                               std::unique_ptr<platform::File>& file) {
  file = std::make_unique<MemoryFile>(*this, files_.at(name));
  return 0;
}

bool MemoryFileSystem::isOpen(const std::string& name) const {
  const auto found = handlesOn_.find(files_.at(name).get());
  return found != handlesOn_.end() && found->second > 0;
}

platform::SystemError MemoryFileSystem::openExisting(const std::string& name,
                                                     std::unique_ptr<platform::File>& file) {
  if (const auto error = begin()) return error;
  if (!files_.contains(name)) return FileNotFound;
  return openAs(name, file);
}

platform::SystemError MemoryFileSystem::create(const std::string& name,
                                               std::unique_ptr<platform::File>& file) {
  if (const auto error = begin()) return error;
  if (files_.contains(name)) {
    files_[name]->clear();
  } else {
    put(name, {});
  }
  return openAs(name, file);
}

platform::SystemError MemoryFileSystem::openOrCreate(const std::string& name,
                                                     std::unique_ptr<platform::File>& file) {
  if (const auto error = begin()) return error;
  if (!files_.contains(name)) put(name, {});
  return openAs(name, file);
}

// As with MoveFileEx, the file renamed must not be open; the one replaced may be, unless the
// file system refuses that too.
platform::SystemError MemoryFileSystem::replace(const std::string& from, const std::string& to) {
  if (const auto error = begin()) return error;
  if (!files_.contains(from)) return FileNotFound;
  if (isOpen(from)) return SharingViolation;
  if (refuseOpenTargets_ && files_.contains(to) && isOpen(to)) return AccessDenied;
  files_[to] = files_.at(from);
  files_.erase(from);
  return 0;
}

platform::SystemError MemoryFileSystem::remove(const std::string& name) {
  if (const auto error = begin()) return error;
  if (!files_.contains(name)) return FileNotFound;
  files_.erase(name);
  return 0;
}

platform::SystemError MemoryFileSystem::exists(const std::string& name, bool& found) {
  if (const auto error = begin()) return error;
  found = files_.contains(name);
  return 0;
}

}  // namespace library_test
