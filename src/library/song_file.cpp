// The song file's lookup and insertion.
//
// The binary search reads one record per halving step; the lookup and the insertion take the
// record at the slot from it when it has read that one, instead of reading it again.
//
// An insertion never moves records up in place. The slot is found with the binary search on
// the song file itself; then the new contents (the records below the slot, the new record,
// then the records from the slot on, or from the one after it when the record at the slot has
// the same title) are written to "<name>.tmp" beside it, flushed, closed, and renamed over the
// song file in one step. The new bytes are exactly those that moving the records up one at a
// time in place would leave.
//
// Windows refuses that rename while another handle holds the song file open, as SAVE's own
// does while it inserts. The complete temporary file is then renamed to the journal
// "<name>.new" instead, which commits the insertion, and the song file is overwritten from the
// journal in place through a handle of our own, flushed, and the journal removed. Every
// operation first finishes such an overwrite that was cut short: while the journal exists it is
// copied over the song file again, which may be repeated any number of times. An insertion
// never makes the song file shorter, so writing all the new bytes from offset 0 leaves no old
// tail. Whatever file action fails, and wherever the process stops, the song file then holds
// either its old bytes or the complete new ones.
#include "library/song_file.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "base/errors.h"
#include "platform/file_system.h"

namespace library {
namespace {

constexpr const char* TempSuffix = ".tmp";
constexpr const char* JournalSuffix = ".new";
// Records are copied in blocks of this many bytes, a whole number of records.
constexpr std::size_t CopyBlockBytes = 4096 * RecordSize;

// The error report names the file: "I/O error 2: opening Songs.CVN".
void check(platform::SystemError error, const char* action, const std::string& name) {
  if (error != 0) throw base::IoError(error, std::string(action) + " " + name);
}

// An open file of the song file's family (the song file, its temporary file, its journal) and
// the name its errors show.
struct Named {
  platform::File& file;
  const std::string& name;
};

std::uint64_t sizeOf(Named file) {
  std::uint64_t bytes = 0;
  check(file.file.size(bytes), "reading the size of", file.name);
  return bytes;
}

void seekTo(Named file, std::uint64_t offset) {
  check(file.file.seek(offset), "seeking in", file.name);
}

void readExactly(Named file, void* buffer, std::size_t count) {
  std::size_t got = 0;
  check(file.file.read(buffer, count, got), "reading", file.name);
}

void writeAll(Named file, const void* buffer, std::size_t count) {
  check(file.file.write(buffer, count), "writing", file.name);
}

void flushFile(Named file) {
  check(file.file.flush(), "flushing", file.name);
}

void closeFile(Named file) {
  check(file.file.close(), "closing", file.name);
}

RecordBytes readRecord(Named file) {
  RecordBytes bytes{};
  readExactly(file, bytes.data(), bytes.size());
  return bytes;
}

RecordBytes readRecordAt(Named file, std::uint64_t index) {
  seekTo(file, index * RecordSize);
  return readRecord(file);
}

// Copies the bytes [from, to) of `source` to the end of what was written to `target`.
void copyRange(Named source, Named target, std::uint64_t from, std::uint64_t to,
               std::vector<std::uint8_t>& buffer) {
  if (from >= to) return;
  seekTo(source, from);
  for (std::uint64_t left = to - from; left > 0;) {
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
    readExactly(source, buffer.data(), count);
    writeAll(target, buffer.data(), count);
    left -= count;
  }
}

// The bytes of the old file that surround the new record: [0, headEnd) before it and
// [tailBegin, tailEnd) after it.
struct Splice {
  std::uint64_t headEnd = 0;
  std::uint64_t tailBegin = 0;
  std::uint64_t tailEnd = 0;
};

// Where the record goes in a file of `length` bytes holding at least one record.
Splice spliceFor(Named file, std::uint64_t length, const SongRecord& record) {
  const std::uint64_t count = length / RecordSize;
  const SongSlot slot = SeekSongSlot(file.file, file.name, count, record);
  const std::uint64_t slotOffset = slot.index * RecordSize;
  // The record at the slot is read whole, also when it is a partial one at the end, which
  // fails the read.
  bool sameTitle = false;
  if (slotOffset < length) {
    const RecordBytes atSlot = slot.record ? *slot.record : readRecord(file);
    sameTitle = titleOf(atSlot) == record.titleText();
  }
  // Moving the records up reads every one of them up to the end, and a partial record there
  // fails that read: it is read here, before anything is written.
  if (!sameTitle && length % RecordSize != 0) readRecordAt(file, count);
  return {slotOffset, sameTitle ? slotOffset + RecordSize : slotOffset, length};
}

// Copies the whole journal over the song file from offset 0, then removes the journal. The
// song file is created when it has gone meanwhile, since the journal holds its committed
// contents.
void overwriteFromJournal(platform::FileSystem& files, const std::string& name,
                          const std::string& journalName) {
  std::unique_ptr<platform::File> journal;
  check(files.openExisting(journalName, journal), "opening", journalName);
  std::unique_ptr<platform::File> song;
  check(files.openOrCreate(name, song), "opening", name);
  std::vector<std::uint8_t> buffer(CopyBlockBytes);
  const Named from{*journal, journalName};
  const Named to{*song, name};
  copyRange(from, to, 0, sizeOf(from), buffer);
  flushFile(to);
  closeFile(to);
  closeFile(from);
  check(files.remove(journalName), "removing", journalName);
}

// Commits the temporary file as the journal, then overwrites the song file from it. Until the
// journal is made the song file is untouched.
void overwriteThroughJournal(platform::FileSystem& files, const std::string& name,
                             const std::string& tempName) {
  const std::string journalName = name + JournalSuffix;
  check(files.replace(tempName, journalName), "committing the journal", journalName);
  overwriteFromJournal(files, name, journalName);
}

// Writes the new contents to the temporary file and puts it in the song file's place.
void rewrite(platform::FileSystem& files, const std::string& name,
             std::unique_ptr<platform::File> original, const Splice& splice,
             const RecordBytes& record) {
  const std::string tempName = name + TempSuffix;
  std::unique_ptr<platform::File> temp;
  check(files.create(tempName, temp), "creating", tempName);
  try {
    std::vector<std::uint8_t> buffer(CopyBlockBytes);
    const Named from{*original, name};
    const Named to{*temp, tempName};
    copyRange(from, to, 0, splice.headEnd, buffer);
    writeAll(to, record.data(), record.size());
    copyRange(from, to, splice.tailBegin, splice.tailEnd, buffer);
    flushFile(to);
    closeFile(to);
    closeFile(from);
    if (files.replace(tempName, name) != 0) overwriteThroughJournal(files, name, tempName);
  } catch (...) {
    // The handles go first so the temporary file can be removed; a failure to remove it (it
    // is gone once it became the journal) is not reported over the first error, and the next
    // insertion truncates it anyway.
    temp.reset();
    original.reset();
    files.remove(tempName);
    throw;
  }
}

}  // namespace

SongSlot SeekSongSlot(platform::File& opened, const std::string& name, std::uint64_t count,
                      const SongRecord& probe) {
  const Named file{opened, name};
  const std::string title = probe.titleText();
  std::uint64_t lo = 0;
  std::uint64_t hi = count;
  std::uint64_t mid = (lo + hi) / 2;
  RecordBytes read = readRecordAt(file, mid);
  int order = compareTitles(titleOf(read), title);
  // The record at hi, kept from the step that set hi: when the search ends on a title that
  // sorts before the probe, the slot is hi.
  std::optional<RecordBytes> atHi;
  while (hi - lo >= 2 && order != 0) {
    if (order < 0) {
      lo = mid;
    } else {
      hi = mid;
      atHi = read;
    }
    mid = (lo + hi) / 2;
    read = readRecordAt(file, mid);
    order = compareTitles(titleOf(read), title);
  }
  SongSlot slot{mid, read};
  if (order < 0) slot = {mid + 1, atHi};
  seekTo(file, slot.index * RecordSize);
  return slot;
}

SongFile::SongFile(platform::FileSystem& files, std::string name)
    : files_(files), name_(std::move(name)) {}

void SongFile::finishInterruptedOverwrite() {
  const std::string journalName = name_ + JournalSuffix;
  bool interrupted = false;
  check(files_.exists(journalName, interrupted), "looking for", journalName);
  if (interrupted) overwriteFromJournal(files_, name_, journalName);
}

std::unique_ptr<platform::File> SongFile::openExisting() {
  finishInterruptedOverwrite();
  std::unique_ptr<platform::File> file;
  check(files_.openExisting(name_, file), "opening", name_);
  return file;
}

SongRecord SongFile::FindSong(const std::string& key) {
  SongRecord result;
  const auto opened = openExisting();
  const Named file{*opened, name_};
  const std::uint64_t count = sizeOf(file) / RecordSize;
  if (count > 0) {
    SongRecord probe;
    probe.setTitle(key);
    const SongSlot slot = SeekSongSlot(file.file, name_, count, probe);
    if (slot.index < count) {
      const RecordBytes stored = slot.record ? *slot.record : readRecord(file);
      if (titleOf(stored) == key) result = decodeRecord(stored);
    }
  }
  closeFile(file);
  return result;
}

void SongFile::InsertSong(const SongRecord& record) {
  auto file = openExisting();
  const Named named{*file, name_};
  const std::uint64_t length = sizeOf(named);
  // A file without a whole record gets the new record alone: written at index 0 it covers
  // any partial record.
  const Splice splice = length < RecordSize ? Splice{} : spliceFor(named, length, record);
  rewrite(files_, name_, std::move(file), splice, encodeRecord(record));
}

// Opening as an existing file and else creating one empty are a single action, which never
// truncates: an open that failed for another reason than a missing file must not empty the
// songs stored.
std::unique_ptr<platform::File> SongFile::OpenOrCreate() {
  finishInterruptedOverwrite();
  std::unique_ptr<platform::File> file;
  check(files_.openOrCreate(name_, file), "opening", name_);
  return file;
}

void SongFile::EnsureExists() {
  closeFile({*OpenOrCreate(), name_});
}

}  // namespace library
