// The song file's lookup, insertion and listing.
//
// The binary search reads one record per halving step; the lookup and the insertion take the
// record at the slot from it when it has read that one, instead of reading it again.
//
// An insertion never moves records up in place. The slot is found with the binary search on
// the song file itself, under the writers' lock; the new contents (the records below the slot,
// the new record, then the records from the slot on, or from the one after it when the record
// at the slot has the same title) then replace the song file as song_file_writing.cpp tells.
// The new bytes are exactly those that moving the records up one at a time in place would
// leave.
#include "library/song_file.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "library/checked_file.h"
#include "library/song_file_writing.h"
#include "platform/file_system.h"

namespace library {
namespace {

// Records are listed in blocks of this many, read straight into the records' bytes.
constexpr std::size_t ListBlockRecords = 4096;
static_assert(sizeof(RecordBytes) == RecordSize);

// The bytes of the old file that surround the new record: [0, headEnd) before it and
// [tailBegin, tailEnd) after it.
struct Splice {
  std::uint64_t headEnd = 0;
  std::uint64_t tailBegin = 0;
  std::uint64_t tailEnd = 0;
};

// Where the record goes in a file of `length` bytes holding at least one record.
Splice spliceFor(CheckedFile& file, std::uint64_t length, const SongRecord& record) {
  const std::uint64_t count = length / RecordSize;
  const SongSlot slot = SeekSongSlot(file, count, record);
  const std::uint64_t slotOffset = slot.index * RecordSize;
  // The record at the slot is read whole, also when it is a partial one at the end, which
  // fails the read.
  bool sameTitle = false;
  if (slotOffset < length) {
    const RecordBytes atSlot = slot.record ? *slot.record : file.readRecordAt(slot.index, length);
    sameTitle = titleOf(atSlot) == record.titleText();
  }
  // Moving the records up reads every one of them up to the end, and a partial record there
  // fails that read: it is read here, before anything is written.
  if (!sameTitle && length % RecordSize != 0) file.readRecordAt(count, length);
  return {slotOffset, sameTitle ? slotOffset + RecordSize : slotOffset, length};
}

}  // namespace

SongSlot SeekSongSlot(CheckedFile& file, std::uint64_t count, const SongRecord& probe) {
  const std::string title = probe.titleText();
  const std::uint64_t length = count * RecordSize;
  std::uint64_t lo = 0;
  std::uint64_t hi = count;
  std::uint64_t mid = (lo + hi) / 2;
  RecordBytes read = file.readRecordAt(mid, length);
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
    read = file.readRecordAt(mid, length);
    order = compareTitles(titleOf(read), title);
  }
  SongSlot slot{mid, read};
  if (order < 0) slot = {mid + 1, atHi};
  file.seek(slot.index * RecordSize);
  return slot;
}

SongFile::SongFile(platform::FileSystem& files, std::string name)
    : files_(files), name_(std::move(name)) {}

std::string SongFile::pathForReading() {
  std::string path = files_.fullName(name_);
  finishInterruptedOverwrite(files_, path);
  return path;
}

SongRecord SongFile::FindSong(const std::string& key) {
  SongRecord result;
  CheckedFile file = openChecked(files_, &platform::FileSystem::openExisting, pathForReading());
  const std::uint64_t count = file.size() / RecordSize;
  if (count > 0) {
    SongRecord probe;
    probe.setTitle(key);
    const SongSlot slot = SeekSongSlot(file, count, probe);
    if (slot.index < count) {
      const RecordBytes stored =
          slot.record ? *slot.record : file.readRecordAt(slot.index, count * RecordSize);
      if (titleOf(stored) == key) result = decodeRecord(stored);
    }
  }
  file.close();
  return result;
}

// The old contents are read, and the new ones committed, under the writers' lock. A journal
// and copies that writers cut short left behind are dealt with first: the journal before the
// song file is opened, since it may hold a song file that was removed, and again under the
// lock, for a writer stopped since.
void SongFile::InsertSong(const SongRecord& record) {
  const std::string path = pathForReading();
  CheckedFile song = openForWriting(files_, path, &platform::FileSystem::openExisting);
  finishOverwriteFromJournal(files_, path);
  removeLeftoverCopies(files_, path);
  const std::uint64_t length = song.size();
  // A file without a whole record gets the new record alone: written at index 0 it covers
  // any partial record.
  const Splice splice = length < RecordSize ? Splice{} : spliceFor(song, length, record);
  const RecordBytes bytes = encodeRecord(record);
  replaceContents(files_, song, [&](CheckedFile& copy) {
    copyRange(song, copy, 0, splice.headEnd);
    copy.write(bytes.data(), bytes.size());
    copyRange(song, copy, splice.tailBegin, splice.tailEnd);
  });
  song.close();
}

void SongFile::ListSongs(const std::function<void(const SongRecord&)>& visit) {
  CheckedFile file = openChecked(files_, &platform::FileSystem::openForReading, pathForReading());
  const std::uint64_t length = file.size();
  const std::uint64_t count = length / RecordSize;
  std::vector<RecordBytes> block(
      static_cast<std::size_t>(std::min<std::uint64_t>(count, ListBlockRecords)));
  for (std::uint64_t listed = 0; listed < count;) {
    const auto records =
        static_cast<std::size_t>(std::min<std::uint64_t>(count - listed, block.size()));
    file.read(block.data(), records * RecordSize);
    for (std::size_t i = 0; i < records; ++i) visit(decodeRecord(block[i]));
    listed += records;
  }
  if (length % RecordSize != 0) visit(decodeRecord(file.readRecordAt(count, length)));
  file.close();
}

// Opening as an existing file and else creating one empty are a single action, which never
// truncates: an open that failed for another reason than a missing file must not empty the
// songs stored.
std::unique_ptr<platform::File> SongFile::OpenOrCreate() {
  const std::string path = pathForReading();
  std::unique_ptr<platform::File> file;
  check(files_, files_.openOrCreate(path, file), "open", path);
  return file;
}

void SongFile::Close(platform::File& held) {
  check(files_, held.close(), "close", files_.fullName(name_));
}

void SongFile::EnsureExists() {
  openChecked(files_, &platform::FileSystem::openOrCreate, pathForReading()).close();
}

}  // namespace library
