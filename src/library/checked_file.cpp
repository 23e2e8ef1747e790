// The song file's checked file actions and the words of their failures.
#include "library/checked_file.h"

#include <utility>

#include "base/errors.h"

namespace library {
namespace {

// `detail` is joined straight onto the path, so a caller brings its own leading space: flush
// passes " to the disk", which gives "cannot flush <path> to the disk: <words> (<code>)".
std::string failureText(platform::FileSystem& files, platform::SystemError error,
                        std::string_view action, const std::string& path, std::string_view detail) {
  std::string text = "cannot ";
  text += action;
  text += " " + files.fullName(path);
  text += detail;
  text += ": " + files.describe(error) + " (" + std::to_string(error) + ")";
  return text;
}

// Each phrase carries its article because regularFacts puts it right after "it is ". `Other`
// breaks out to the shared wording below the switch, which also catches a value that matches no
// case.
std::string_view kindText(platform::FileKind kind) {
  switch (kind) {
    case platform::FileKind::Regular: return "a regular file";
    case platform::FileKind::Folder: return "a folder";
    case platform::FileKind::Fifo: return "a FIFO (named pipe)";
    case platform::FileKind::Device: return "a device";
    case platform::FileKind::Socket: return "a socket";
    case platform::FileKind::Other: break;
  }
  return "not a regular file";
}

// Whole seconds are rounded up, so the text never claims a shorter wait than was set: 1500 ms
// gives 2499 / 1000 = "2 s", while 999 ms stays "999 ms".
std::string waitText(std::uint32_t waitMs) {
  return waitMs >= 1000 ? std::to_string((waitMs + 999) / 1000) + " s"
                        : std::to_string(waitMs) + " ms";
}

}  // namespace

void check(platform::FileSystem& files, platform::SystemError error, std::string_view action,
           const std::string& path, std::string_view detail) {
  // The text is built only on failure, so a successful action costs no path lookup. The code also
  // travels in the exception itself.
  if (error != 0) throw base::IoError(error, failureText(files, error, action, path, detail));
}

// False means that the system answered and found nothing; a lookup that itself failed raises
// instead of passing for a missing file.
bool fileExists(platform::FileSystem& files, const std::string& name) {
  bool found = false;
  check(files, files.exists(name, found), "look for", name);
  return found;
}

// Takes over the open file but only refers to `files`, which must outlive this object. After
// release() the file pointer is null, and only path() may still be called.
CheckedFile::CheckedFile(platform::FileSystem& files, std::unique_ptr<platform::File> file,
                         std::string path)
    : files_(files), file_(std::move(file)), path_(std::move(path)) {}

void CheckedFile::check(platform::SystemError error, std::string_view action,
                        std::string_view detail) {
  // The qualification is needed: inside the class, plain `check` finds only the member, which
  // hides the free function.
  library::check(files_, error, action, path_, detail);
}

std::uint64_t CheckedFile::size() {
  std::uint64_t bytes = 0;
  check(file_->size(bytes), "read the size of");
  return bytes;
}

platform::FileFacts CheckedFile::facts() {
  platform::FileFacts facts;
  check(file_->facts(facts), "look at");
  return facts;
}

platform::FileFacts CheckedFile::regularFacts(std::string_view role) {
  // `this->` is needed because the local variable of the same name already hides the method here.
  const platform::FileFacts facts = this->facts();
  if (facts.kind != platform::FileKind::Regular) {
    // Code 0, since no system call failed: the refusal is this program's own.
    throw base::IoError(
        0, "cannot use " + files_.fullName(path_) + ": it is " + std::string(kindText(facts.kind)) +
               ", and only a regular file is read or written as " + std::string(role));
  }
  return facts;
}

void CheckedFile::seek(std::uint64_t offset) {
  check(file_->seek(offset), "seek in");
}

void CheckedFile::read(void* buffer, std::size_t count) {
  std::size_t got = 0;
  // `got` is dropped, so callers that take a return to mean a full buffer rely on the platform
  // reporting a short read as an error.
  check(file_->read(buffer, count, got), "read");
}

void CheckedFile::readAt(std::uint64_t offset, void* buffer, std::size_t count) {
  std::size_t got = 0;
  check(file_->readAt(offset, buffer, count, got), "read");
}

void CheckedFile::write(const void* buffer, std::size_t count) {
  check(file_->write(buffer, count), "write");
}

void CheckedFile::flush() {
  check(file_->flush(), "flush", " to the disk");
}

void CheckedFile::close() {
  check(file_->close(), "close");
}

void CheckedFile::raiseLockFailure(platform::SystemError error, bool writing,
                                   std::uint32_t waitMs) {
  // Only a lock that someone else holds gets the "another program" wording; any other failure is
  // reported as a plain "cannot lock" with the system's words.
  if (!files_.isHeldElsewhere(error)) {
    throw base::IoError(error, failureText(files_, error, "lock", path_, {}));
  }
  throw base::IoError(error, std::string(writing ? "cannot write " : "cannot read ") +
                                 files_.fullName(path_) +
                                 ": the song file is being written by another program (waited " +
                                 waitText(waitMs) + ")");
}

void CheckedFile::lockForWriting(std::uint32_t waitMs) {
  if (const auto error = file_->lockForWriting(waitMs)) raiseLockFailure(error, true, waitMs);
}

platform::SystemError CheckedFile::takeRecordsLock(bool exclusive, std::uint32_t waitMs) {
  return file_->lockRecords(exclusive, waitMs);
}

void CheckedFile::lockRecords(bool exclusive, std::uint32_t waitMs) {
  if (const auto error = takeRecordsLock(exclusive, waitMs)) {
    // An exclusive lock is what a writer takes and a shared one what a reader takes, so
    // `exclusive` also chooses between "cannot write" and "cannot read".
    raiseLockFailure(error, exclusive, waitMs);
  }
}

bool CheckedFile::tryLockRecords(bool exclusive, std::uint32_t waitMs) {
  const platform::SystemError error = takeRecordsLock(exclusive, waitMs);
  if (error == 0) return true;
  if (files_.isHeldElsewhere(error)) return false;
  // Reached only for failures other than a held lock. It never returns, which is why no return
  // statement follows.
  raiseLockFailure(error, exclusive, waitMs);
}

bool CheckedFile::isNamed() {
  bool named = false;
  check(file_->isNamed(path_, named), "look up");
  return named;
}

RecordBytes CheckedFile::readRecordAt(std::uint64_t index, std::uint64_t length) {
  const std::uint64_t offset = index * RecordSize;
  RecordBytes bytes{};
  std::size_t got = 0;
  const platform::SystemError error = file_->readAt(offset, bytes.data(), bytes.size(), got);
  // With three whole records and 10 more bytes, index 3 reads got = 10, and offset + 10 equals
  // `length`: a partial record. A read that stops anywhere else failed for another reason and
  // falls through to the plain message.
  if (error != 0 && got < RecordSize && offset + got == length) {
    throw base::IoError(error, "cannot read " + files_.fullName(path_) +
                                   ": it ends in a partial record, " + std::to_string(got) +
                                   " of " + std::to_string(RecordSize) + " bytes after " +
                                   std::to_string(index) + " whole records");
  }
  check(error, "read");
  return bytes;
}

CheckedFile openUnchecked(platform::FileSystem& files, Opening open, const std::string& path) {
  std::unique_ptr<platform::File> file;
  check(files, (files.*open)(path, file), "open", path);
  return CheckedFile(files, std::move(file), path);
}

CheckedFile openChecked(platform::FileSystem& files, Opening open, const std::string& path) {
  CheckedFile file = openUnchecked(files, open, path);
  // Called only for its exception; the facts are dropped.
  file.regularFacts();
  return file;
}

std::string readWholeFile(platform::FileSystem& files, const std::string& path,
                          std::uint64_t maxBytes, std::string_view role) {
  CheckedFile file = openUnchecked(files, &platform::FileSystem::openForReading, path);
  const platform::FileFacts facts = file.regularFacts(role);
  // The size is tested before the buffer is allocated, so an oversized file costs no memory. A
  // file of exactly `maxBytes` passes.
  if (facts.size > maxBytes) {
    throw FileTooLarge(0, "cannot use " + files.fullName(path) + " as " + std::string(role) +
                              ": it holds " + std::to_string(facts.size) +
                              " bytes, and it may hold at most " + std::to_string(maxBytes));
  }
  std::string text(static_cast<std::size_t>(facts.size), '\0');
  file.read(text.data(), text.size());
  file.close();
  return text;
}

void replaceWholeFile(platform::FileSystem& files, const std::string& path,
                      const std::string& text) {
  // With links resolved first, the new file lies in the real target's folder, and the rename
  // replaces that target instead of the link.
  const std::string target = files.fullName(path);
  std::string temporary;
  std::unique_ptr<platform::File> opened;
  // Stays outside the try block, since there is no new file to remove until this succeeds.
  check(files, files.createNew(target + ".", target, temporary, opened), "create a file beside",
        target);
  try {
    CheckedFile file(files, std::move(opened), temporary);
    file.write(text.data(), text.size());
    // Flushing must come before the rename: otherwise a crash could leave the name on contents
    // that never reached the disk.
    file.flush();
    file.close();
    check(files, files.replace(temporary, target), "replace", target);
  } catch (...) {
    // `file` has already been destroyed when the handler runs. The result of the removal is
    // ignored, so that the first failure is the one rethrown.
    files.remove(temporary);
    throw;
  }
}

}  // namespace library
