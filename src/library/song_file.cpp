// The song file's lookup, insertion and listing.
//
// The binary search reads one record per halving step until the records it may still read fit
// in a few pages, then reads those at once and ends in memory, on the same steps; the lookup
// and the insertion take the record at the slot from it when it has read that one, instead of
// reading it again.
//
// An update of a stored song writes its one record in place, under the records' exclusive
// lock, so that it needs no room and no folder it may write. A new song never moves records up
// in place. The slot is found with the binary search on the song file itself, under the
// writers' lock; the new contents (the records below the slot, the new record, then the records
// from the slot on) then replace the song file as song_file_writing.cpp tells. The new bytes
// are exactly those that moving the records up one at a time in place would leave.
#include "library/song_file.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/errors.h"
#include "library/checked_file.h"
#include "library/song_file_reading.h"
#include "library/song_file_writing.h"
#include "platform/file_system.h"

namespace library {
namespace {

// Records are listed in blocks of this many, read straight into the records' bytes.
constexpr std::size_t ListBlockRecords = 4096;
// Once the records the search may still read fit in this many bytes, two pages, they are read
// at once: that read costs about what the halving steps it saves would, while copying four
// pages costs more than the one step more they save.
constexpr std::uint64_t RangeReadBytes = std::uint64_t{2} * 4096;
static_assert(sizeof(RecordBytes) == RecordSize);

// Where the record goes in a file of `length` bytes holding at least one record: the new
// contents are [0, slotOffset) of the old file, the record, then [slotOffset, length), unless
// the record at the slot has the record's title.
struct Splice {
  std::uint64_t slotOffset = 0;
  std::uint64_t length = 0;
  // The record at the slot when it has the record's title.
  std::optional<RecordBytes> sameTitle;
};

Splice spliceFor(CheckedFile& file, std::uint64_t length, const SongRecord& record) {
  const std::uint64_t count = length / RecordSize;
  const SongSlot slot = SeekSongSlot(file, count, record);
  const std::uint64_t slotOffset = slot.index * RecordSize;
  // The record at the slot is read whole, also when it is a partial one at the end, which
  // fails the read.
  std::optional<RecordBytes> sameTitle;
  if (slotOffset < length) {
    const RecordBytes atSlot = slot.record ? *slot.record : file.readRecordAt(slot.index, length);
    if (titleOf(atSlot) == record.titleText()) sameTitle = atSlot;
  }
  // Moving the records up reads every one of them up to the end, and a partial record there
  // fails that read: it is read here, before anything is written.
  if (!sameTitle && length % RecordSize != 0) file.readRecordAt(count, length);
  return {slotOffset, length, sameTitle};
}

// The records of [lo, hi) of the search, read one at a time, or all at once when they fit in
// a few pages.
class SearchReads {
 public:
  SearchReads(CheckedFile& file, std::uint64_t count) : file_(file), count_(count) {}

  RecordBytes at(std::uint64_t index, std::uint64_t lo, std::uint64_t hi) {
    if (range_.empty() && (hi - lo) * RecordSize <= RangeReadBytes) {
      rangeBegin_ = lo;
      range_.resize(static_cast<std::size_t>(hi - lo));
      file_.readAt(lo * RecordSize, range_.data(), range_.size() * RecordSize);
    }
    if (range_.empty()) return file_.readRecordAt(index, count_ * RecordSize);
    return range_[static_cast<std::size_t>(index - rangeBegin_)];
  }

 private:
  CheckedFile& file_;
  std::uint64_t count_ = 0;
  std::vector<RecordBytes> range_;
  std::uint64_t rangeBegin_ = 0;
};

// Whether the old record, `stored`, could be written back at `offset` after a failed write.
bool writeBack(CheckedFile& records, std::uint64_t offset, const RecordBytes& stored) {
  try {
    records.seek(offset);
    records.write(stored.data(), stored.size());
    return true;
  } catch (const base::IoError&) {
    // The first failure is the one to report.
    return false;
  }
}

// The record of a stored song written over the old one, `stored`. The new record goes to the
// journal first, where room and permission allow, so that a write that fails part way and
// cannot be undone either leaves what the next writer replays: the record is then the new one
// whole. A second handle takes the records' exclusive lock, so that readers wait only for the
// write and not for the flush. A write that fails part way is undone with the old record where
// the file lets it, and the journal then goes with it.
void updateInPlace(platform::FileSystem& files, CheckedFile& song, std::uint64_t offset,
                   const RecordBytes& stored, const RecordBytes& bytes, std::uint32_t waitMs) {
  const bool journaled = journalRecordUpdate(files, song.path(), bytes);
  bool old = true;  // whether the song file holds the old record whole
  try {
    CheckedFile records = openChecked(files, &platform::FileSystem::openExisting, song.path());
    records.lockRecords(true, waitMs);
    records.seek(offset);
    old = false;
    try {
      records.write(bytes.data(), bytes.size());
    } catch (const base::IoError&) {
      old = writeBack(records, offset, stored);
      throw;
    }
    records.close();
    song.flush();
  } catch (...) {
    if (journaled && old) files.remove(journalOf(song.path()));
    throw;
  }
  if (journaled) files.remove(journalOf(song.path()));
}

}  // namespace

SongSlot SeekSongSlot(CheckedFile& file, std::uint64_t count, const SongRecord& probe) {
  const std::string title = probe.titleText();
  SearchReads reads(file, count);
  std::uint64_t lo = 0;
  std::uint64_t hi = count;
  std::uint64_t mid = (lo + hi) / 2;
  RecordBytes read = reads.at(mid, lo, hi);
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
    read = reads.at(mid, lo, hi);
    order = compareTitles(titleOf(read), title);
  }
  if (order < 0) return {mid + 1, atHi};
  return {mid, read};
}

SongFile::SongFile(platform::FileSystem& files, std::string name, std::uint32_t lockWaitMs,
                   std::function<void(const std::string&)> notice)
    : files_(files),
      name_(std::move(name)),
      lockWaitMs_(lockWaitMs),
      notices_(std::make_unique<JournalNotices>(std::move(notice))) {}

SongFile::~SongFile() = default;

std::string SongFile::pathForWriting() {
  std::string path = files_.fullName(name_);
  finishInterruptedOverwrite(files_, path, lockWaitMs_, *notices_);
  return path;
}

SongRecord SongFile::FindSong(const std::string& key) {
  SongRecord result;
  ReadView view =
      openForReading(files_, name_, &platform::FileSystem::openExisting, lockWaitMs_, *notices_);
  const std::uint64_t count = view.length / RecordSize;
  if (count > 0) {
    SongRecord probe;
    probe.setTitle(key);
    const SongSlot slot = SeekSongSlot(view.file, count, probe);
    if (slot.index < count) {
      const RecordBytes stored =
          slot.record ? *slot.record : view.file.readRecordAt(slot.index, count * RecordSize);
      if (titleOf(stored) == key) result = decodeRecord(stored);
    }
  }
  view.file.close();
  return result;
}

// The old contents are read, and the new ones committed, under the writers' lock. A journal
// and copies that writers cut short left behind are dealt with first: the journal before the
// song file is opened, since it may hold a song file that was removed, and again under the
// lock, for a writer stopped since.
void SongFile::InsertSong(const SongRecord& record) {
  const std::string path = pathForWriting();
  CheckedFile song = openForWriting(files_, path, &platform::FileSystem::openExisting, lockWaitMs_);
  finishOverwriteOrRefuse(files_, path, lockWaitMs_, *notices_);
  removeLeftoverCopies(files_, path);
  const platform::FileFacts facts = song.regularFacts();
  // A file without a whole record gets the new record alone: written at index 0 it covers
  // any partial record.
  const Splice splice = facts.size < RecordSize ? Splice{} : spliceFor(song, facts.size, record);
  const RecordBytes bytes = encodeRecord(record);
  if (splice.sameTitle) {
    updateInPlace(files_, song, splice.slotOffset, *splice.sameTitle, bytes, lockWaitMs_);
  } else {
    replaceContents(files_, song, facts.links, lockWaitMs_, [&](CheckedFile& copy) {
      copyRange(song, copy, 0, splice.slotOffset);
      copy.write(bytes.data(), bytes.size());
      copyRange(song, copy, splice.slotOffset, splice.length);
    });
  }
  song.close();
}

void SongFile::ListSongs(const std::function<void(const SongRecord&)>& visit) {
  ReadView view =
      openForReading(files_, name_, &platform::FileSystem::openForReading, lockWaitMs_, *notices_);
  const std::uint64_t count = view.length / RecordSize;
  std::vector<RecordBytes> block(
      static_cast<std::size_t>(std::min<std::uint64_t>(count, ListBlockRecords)));
  for (std::uint64_t listed = 0; listed < count;) {
    const auto records =
        static_cast<std::size_t>(std::min<std::uint64_t>(count - listed, block.size()));
    view.file.read(block.data(), records * RecordSize);
    for (std::size_t i = 0; i < records; ++i) visit(decodeRecord(block[i]));
    listed += records;
  }
  if (view.length % RecordSize != 0) {
    visit(decodeRecord(view.file.readRecordAt(count, view.length)));
  }
  view.file.close();
}

// Opening as an existing file and else creating one empty are a single action, which never
// truncates: an open that failed for another reason than a missing file must not empty the
// songs stored.
std::unique_ptr<platform::File> SongFile::OpenOrCreate() {
  return openChecked(files_, &platform::FileSystem::openOrCreate, pathForWriting()).release();
}

void SongFile::Close(platform::File& held) {
  check(files_, held.close(), "close", name_);
}

void SongFile::EnsureExists() {
  openChecked(files_, &platform::FileSystem::openOrCreate, pathForWriting()).close();
}

}  // namespace library
