// The song file's files opened by name, each action checked: a failed one raises base::IoError
// that names the file and says what failed, in the system's words and with its code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/errors.h"
#include "platform/file_system.h"
#include "record/song_record.h"

namespace library {

// Raises the failure of a file system action on `path` as "cannot <action> <path><detail>:
// <the system's words> (<code>)", the path made absolute with links followed; does nothing
// when `error` is 0.
void check(platform::FileSystem& files, platform::SystemError error, std::string_view action,
           const std::string& path, std::string_view detail = {});

// Whether a file of that name exists, checked like every other action.
bool fileExists(platform::FileSystem& files, const std::string& name);

class CheckedFile {
 public:
  CheckedFile(platform::FileSystem& files, std::unique_ptr<platform::File> file, std::string path);

  const std::string& path() const { return path_; }

  std::uint64_t size();
  // Kind, size, links and owner, whatever the kind.
  platform::FileFacts facts();
  // Kind, size and links; raises when the file is not a regular one, naming what it is and, as
  // `role`, what the file was to be.
  platform::FileFacts regularFacts(std::string_view role = "a song file");
  void seek(std::uint64_t offset);
  void read(void* buffer, std::size_t count);
  void readAt(std::uint64_t offset, void* buffer, std::size_t count);
  void write(const void* buffer, std::size_t count);
  void flush();
  void close();
  // Both raise "... is being written by another program" when the wait runs out.
  void lockForWriting(std::uint32_t waitMs);
  void lockRecords(bool exclusive, std::uint32_t waitMs);
  // As lockRecords, but answers false instead of raising when the wait runs out.
  bool tryLockRecords(bool exclusive, std::uint32_t waitMs);
  // As lockRecords, answering the system's code instead of raising; raiseLockFailure raises it
  // as lockRecords would.
  platform::SystemError takeRecordsLock(bool exclusive, std::uint32_t waitMs);
  [[noreturn]] void raiseLockFailure(platform::SystemError error, bool writing,
                                     std::uint32_t waitMs);
  // Hands the file over, unchecked from now on.
  std::unique_ptr<platform::File> release() { return std::move(file_); }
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

// Opens a file by name with `open` (a FileSystem member), checked; a file that is not a
// regular one is refused before anything is read or written.
using Opening = platform::SystemError (platform::FileSystem::*)(const std::string&,
                                                                std::unique_ptr<platform::File>&);
CheckedFile openChecked(platform::FileSystem& files, Opening open, const std::string& path);
// As openChecked, without the check of the file's kind, which the caller makes.
CheckedFile openUnchecked(platform::FileSystem& files, Opening open, const std::string& path);

// A file larger than its reader allows: what readWholeFile raises then, so that a reader may set
// such a file aside and start anew.
class FileTooLarge : public base::IoError {
 public:
  using base::IoError::IoError;
};

// Every file the program reads whole (the MIDI mapping, a playlist, the tempo cache) is read
// through this: opened once by its name, without waiting (a FIFO opens at once) and without
// reading anything until the opened file is known to be a regular one of at most `maxBytes`;
// then at most that many bytes are read. Otherwise base::IoError names the file, what it is
// or its size and the limit, and `role`, what it was to be ("the MIDI mapping").
std::string readWholeFile(platform::FileSystem& files, const std::string& path,
                          std::uint64_t maxBytes, std::string_view role);

// Every file the program writes whole is written through this: `text` goes to a new file
// beside the file `path` leads to (created exclusively, with no more access than the old
// one's), is flushed, and is renamed over it in one step, so that the file holds its old or
// its new contents and a link is kept with its target written where it lies. base::IoError
// when that fails; the file is then as it was and the new one removed.
void replaceWholeFile(platform::FileSystem& files, const std::string& path,
                      const std::string& text);

}  // namespace library
