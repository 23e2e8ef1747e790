// The song file's operations one record at a time, the reference of the tests.
#include "library/record_by_record_song_file.h"

#include <algorithm>

namespace library_test {

using library::RecordBytes;
using library::RecordSize;

std::string titleOfBytes(const RecordBytes& record) {
  const std::size_t length = std::min<std::size_t>(record[0], 40);
  return std::string(record.begin() + 1, record.begin() + 1 + static_cast<std::ptrdiff_t>(length));
}

bool sortsBefore(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // Plain char may be signed, which would put '\xFF' before 'A' instead of after every other
    // byte.
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

RecordBytes RecordByRecordSongFile::read() {
  // Throws before anything is logged or moved: 100 bytes hold one whole record, so a read at
  // position 1 needs 122 bytes and fails.
  if ((position_ + 1) * RecordSize > bytes_.size()) throw ReadPastEnd{};
  RecordBytes record{};
  std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(position_ * RecordSize), RecordSize,
              record.begin());
  reads_.push_back(position_);
  ++position_;
  return record;
}

void RecordByRecordSongFile::write(const RecordBytes& record) {
  const std::uint64_t end = (position_ + 1) * RecordSize;
  if (bytes_.size() < end) bytes_.resize(end);
  std::copy(record.begin(), record.end(),
            bytes_.begin() + static_cast<std::ptrdiff_t>(position_ * RecordSize));
  ++position_;
}

// Bisects between lo and hi, rereading at each new mid and stopping at the first equal title,
// whichever duplicate that is. With 5 records and a title after all of them it reads 2, 3, 4 and 4
// again, then answers 5, the append position. The file needs at least one whole record, since
// record 0 is read even when lo and hi meet.
std::uint64_t RecordByRecordSongFile::SeekSongSlot(const std::string& probeTitle) {
  // 1.
  std::uint64_t lo = 0;
  std::uint64_t hi = count();
  std::uint64_t mid = (lo + hi) / 2;
  position_ = mid;
  std::string title = titleOfBytes(read());
  // 2.
  while (hi - lo >= 2 && title != probeTitle) {
    if (sortsBefore(title, probeTitle)) {
      lo = mid;
    } else {
      hi = mid;
    }
    mid = (lo + hi) / 2;
    position_ = mid;
    title = titleOfBytes(read());
  }
  // 3.
  if (sortsBefore(title, probeTitle) && mid < count()) mid = mid + 1;
  // 4.
  position_ = mid;
  searchReads_ = reads_.size();
  return mid;
}

// The search uses the first 40 characters but the final comparison the whole key, so a longer key
// is never found.
std::optional<RecordBytes> RecordByRecordSongFile::FindSong(const std::string& key) {
  reads_.clear();
  searchReads_ = 0;
  // 2.
  const std::uint64_t n = count();
  if (n == 0) return std::nullopt;
  // 3. and 4.
  SeekSongSlot(key.substr(0, 40));
  // 5.
  if (position_ < n) {
    const RecordBytes record = read();
    if (titleOfBytes(record) == key) return record;
  }
  return std::nullopt;
}

bool RecordByRecordSongFile::InsertSong(const RecordBytes& r) {
  reads_.clear();
  searchReads_ = 0;
  readsBeforeMoving_ = 0;
  try {
    // 1. and 2.
    if (count() == 0) {
      position_ = 0;
      write(r);
      return true;
    }
    // 3.
    const std::uint64_t p = SeekSongSlot(titleOfBytes(r));
    // 4.
    RecordBytes d = r;
    // At the end d stays equal to r, so the title check in step 6 returns right after the append.
    if (!atEnd()) {
      d = read();
      position_ = p;
    }
    readsBeforeMoving_ = reads_.size();
    // 5.
    write(r);
    // 6.
    if (titleOfBytes(d) == titleOfBytes(r)) return true;
    // 7.
    while (!atEnd()) {
      // Each pass puts the carried record where the next one stood and carries that one on:
      // inserting B into A C D writes B over C, C over D, then appends D.
      const std::uint64_t q = position_;
      const RecordBytes e = read();
      position_ = q;
      write(d);
      d = e;
    }
    // 8.
    write(d);
    return true;
  } catch (const ReadPastEnd&) {
    return false;
  }
}

}  // namespace library_test
