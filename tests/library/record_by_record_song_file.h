// The song file's search, lookup and insertion in their plainest form: one record at a time
// through a file position, the insertion moving every record above the slot up by one, over an
// in-memory file. The reference the song file's results are checked against.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "library/memory_file_system.h"
#include "record/song_record.h"

namespace library_test {

// A typed file of 61-byte records: reading a record that is not whole fails, writing past the
// end makes the file longer.
class RecordByRecordSongFile {
 public:
  explicit RecordByRecordSongFile(Bytes bytes) : bytes_(std::move(bytes)) {}

  // The slot search. Every operation notes the indices of the records it read (reads()).
  std::uint64_t SeekSongSlot(const std::string& probeTitle);
  // The stored record for the key, or nothing.
  std::optional<library::RecordBytes> FindSong(const std::string& key);
  // Inserts the encoded record; false when a read ran past the end (the file is then left as
  // far as the moving had rewritten it).
  bool InsertSong(const library::RecordBytes& record);

  const Bytes& bytes() const { return bytes_; }
  const std::vector<std::uint64_t>& reads() const { return reads_; }
  // How many of the reads the slot search made.
  std::size_t searchReads() const { return searchReads_; }
  // How many of the insertion's reads came before it began moving records (the search and the
  // read of the record at the slot).
  std::size_t readsBeforeMoving() const { return readsBeforeMoving_; }

 private:
  struct ReadPastEnd {};

  std::uint64_t count() const { return bytes_.size() / library::RecordSize; }
  bool atEnd() const { return position_ * library::RecordSize >= bytes_.size(); }
  library::RecordBytes read();
  void write(const library::RecordBytes& record);

  Bytes bytes_;
  std::uint64_t position_ = 0;
  std::vector<std::uint64_t> reads_;
  std::size_t searchReads_ = 0;
  std::size_t readsBeforeMoving_ = 0;
};

// The title of an encoded record as the tests see it: unsigned bytes, its length read as at
// most 40.
std::string titleOfBytes(const library::RecordBytes& record);
// Title order: unsigned bytes, first difference decides, a prefix first.
bool sortsBefore(const std::string& a, const std::string& b);

}  // namespace library_test
