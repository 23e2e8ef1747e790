// The song file "Songs.CVN": records sorted by title, looked up and inserted by binary search.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "library/song_record.h"

namespace platform {
class File;
class FileSystem;
}  // namespace platform

namespace library {

struct SongSlot {
  std::uint64_t index = 0;
  // The record at the slot when the search has read it already, so it is not read again.
  std::optional<RecordBytes> record;
};

// The slot of `probe`'s title in an open song file of `count` records (at least 1): the index
// of the record with that title when the search meets it, otherwise the first index whose
// title does not sort before it (`count` when all do). Reads one record per halving step, at
// most log2(count) + 2 in all, and leaves the file positioned at the slot. Throws base::IoError
// naming the file by `name`.
SongSlot SeekSongSlot(platform::File& file, const std::string& name, std::uint64_t count,
                      const SongRecord& probe);

// Each operation opens the file as an existing one (read and write access, shared for reading,
// writing and replacing, since SAVE holds its own handle meanwhile) and closes it before it
// returns; nothing is kept between calls. Each first finishes an overwrite from the journal
// "<name>.new" that an earlier insertion left unfinished. The first failed file action raises
// base::IoError with the system's error code and the name of the file it acted on.
class SongFile {
 public:
  explicit SongFile(platform::FileSystem& files, std::string name = SongFileName);

  // The name the file is opened by and its errors show.
  const std::string& name() const { return name_; }

  // The stored record whose title equals the whole key, or a record with title length 0.
  SongRecord FindSong(const std::string& key);
  // Stores the record at its sorted place, or over the record with the same title.
  void InsertSong(const SongRecord& record);
  // Opens the file as an existing one or else creates it empty; the caller closes it.
  std::unique_ptr<platform::File> OpenOrCreate();
  // The start-up check: OpenOrCreate, then close at once.
  void EnsureExists();

 private:
  // Copies a journal left behind over the song file and removes it.
  void finishInterruptedOverwrite();
  std::unique_ptr<platform::File> openExisting();

  platform::FileSystem& files_;
  std::string name_;
};

}  // namespace library
