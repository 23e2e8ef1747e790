// The forwarding file system of the tests.
#include "support/files/forwarding_file_system.h"

#include <utility>

namespace files_test {

// Passes file system calls through to another file system, giving a subclass three hooks on the
// way: beforeAction ahead of an action, mapped for names, and moved for bytes read or written. An
// open or create goes through wrap, which puts the file that came back inside this File, so that
// later calls on the open file run the same hooks. Error codes come back unchanged. A File refers
// to the file system that opened it and calls it on each action, so that file system must outlive
// it.
class ForwardingFileSystem::File final : public platform::File {
 public:
  File(ForwardingFileSystem& files, std::unique_ptr<platform::File> next)
      : files_(files), next_(std::move(next)) {}

  platform::SystemError size(std::uint64_t& bytes) override {
    files_.beforeAction();
    return next_->size(bytes);
  }
  platform::SystemError facts(platform::FileFacts& facts) override {
    files_.beforeAction();
    return next_->facts(facts);
  }
  platform::SystemError seek(std::uint64_t offset) override {
    files_.beforeAction();
    return next_->seek(offset);
  }
  platform::SystemError read(void* buffer, std::size_t count, std::size_t& got) override {
    files_.beforeAction();
    // The error is held back so that moved runs before the return. It runs after a failed read
    // too, with whatever count the next file left in got.
    const platform::SystemError error = next_->read(buffer, count, got);
    files_.moved(got, 0);
    return error;
  }
  platform::SystemError readAt(std::uint64_t offset, void* buffer, std::size_t count,
                               std::size_t& got) override {
    files_.beforeAction();
    const platform::SystemError error = next_->readAt(offset, buffer, count, got);
    files_.moved(got, 0);
    return error;
  }
  platform::SystemError write(const void* buffer, std::size_t count) override {
    files_.beforeAction();
    const platform::SystemError error = next_->write(buffer, count);
    // The next file gives no count of its own for a write, so only a successful one is reported,
    // as the full count; a failed write reports nothing, even if part of it went out.
    if (error == 0) files_.moved(0, count);
    return error;
  }
  platform::SystemError flush() override {
    files_.beforeAction();
    return next_->flush();
  }
  platform::SystemError close() override {
    // Only an explicit close runs the hook: destroying the File destroys next_ without a
    // beforeAction.
    files_.beforeAction();
    return next_->close();
  }
  platform::SystemError lockForWriting(std::uint32_t waitMs) override {
    files_.beforeAction();
    return next_->lockForWriting(waitMs);
  }
  platform::SystemError lockRecords(bool exclusive, std::uint32_t waitMs) override {
    files_.beforeAction();
    return next_->lockRecords(exclusive, waitMs);
  }
  platform::SystemError isNamed(const std::string& name, bool& named) override {
    files_.beforeAction();
    // The file below was opened under its mapped name, so the name to compare must be mapped in
    // the same way.
    return next_->isNamed(files_.mapped(name), named);
  }

 private:
  ForwardingFileSystem& files_;
  std::unique_ptr<platform::File> next_;
};

platform::SystemError ForwardingFileSystem::wrap(platform::SystemError error,
                                                 std::unique_ptr<platform::File>& file) {
  // The opened file moves into the wrapper before the result is assigned, so file is already null
  // then and nothing gets closed. On an error file stays as the next file system left it,
  // unwrapped.
  if (error == 0) file = std::make_unique<File>(*this, std::move(file));
  return error;
}

std::string ForwardingFileSystem::fullName(const std::string& name) {
  // The result is already mapped, and a caller may hand it back to be mapped again. A subclass's
  // mapping must therefore leave such a name alone, as FolderFileSystem's does with absolute
  // names.
  return next_.fullName(mapped(name));
}

std::string ForwardingFileSystem::describe(platform::SystemError error) {
  return next_.describe(error);
}

bool ForwardingFileSystem::isHeldElsewhere(platform::SystemError error) {
  return next_.isHeldElsewhere(error);
}

bool ForwardingFileSystem::isLackOfRoomOrAccess(platform::SystemError error) {
  return next_.isLackOfRoomOrAccess(error);
}

std::uint32_t ForwardingFileSystem::user() {
  return next_.user();
}

bool ForwardingFileSystem::mayWrite(std::uint32_t user, const platform::FileFacts& file) {
  return next_.mayWrite(user, file);
}

platform::SystemError ForwardingFileSystem::openExisting(const std::string& name,
                                                         std::unique_ptr<platform::File>& file) {
  beforeAction();
  return wrap(next_.openExisting(mapped(name), file), file);
}

platform::SystemError ForwardingFileSystem::openForReading(const std::string& name,
                                                           std::unique_ptr<platform::File>& file) {
  beforeAction();
  return wrap(next_.openForReading(mapped(name), file), file);
}

platform::SystemError ForwardingFileSystem::openForReadingDirectly(
    const std::string& name, std::unique_ptr<platform::File>& file) {
  beforeAction();
  return wrap(next_.openForReadingDirectly(mapped(name), file), file);
}

platform::SystemError ForwardingFileSystem::openOrCreate(const std::string& name,
                                                         std::unique_ptr<platform::File>& file) {
  beforeAction();
  return wrap(next_.openOrCreate(mapped(name), file), file);
}

platform::SystemError ForwardingFileSystem::createNew(const std::string& prefix,
                                                      const std::string& accessOf,
                                                      std::string& name,
                                                      std::unique_ptr<platform::File>& file) {
  beforeAction();
  // Both names going in are mapped, but the new file's name comes back as the next file system
  // gave it.
  return wrap(next_.createNew(mapped(prefix), mapped(accessOf), name, file), file);
}

platform::SystemError ForwardingFileSystem::replace(const std::string& from,
                                                    const std::string& to) {
  // One action, though two names are mapped: a subclass that counts sees a single step.
  beforeAction();
  return next_.replace(mapped(from), mapped(to));
}

platform::SystemError ForwardingFileSystem::renameToNew(const std::string& from,
                                                        const std::string& to) {
  beforeAction();
  return next_.renameToNew(mapped(from), mapped(to));
}

platform::SystemError ForwardingFileSystem::remove(const std::string& name) {
  beforeAction();
  return next_.remove(mapped(name));
}

platform::SystemError ForwardingFileSystem::exists(const std::string& name, bool& found) {
  beforeAction();
  return next_.exists(mapped(name), found);
}

platform::SystemError ForwardingFileSystem::isLink(const std::string& name, bool& link) {
  beforeAction();
  return next_.isLink(mapped(name), link);
}

platform::SystemError ForwardingFileSystem::namesStartingWith(const std::string& prefix,
                                                              std::vector<std::string>& names) {
  beforeAction();
  // The names found are those of the next file system, with no mapping undone.
  return next_.namesStartingWith(mapped(prefix), names);
}

}  // namespace files_test
