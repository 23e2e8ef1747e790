// The song file "Songs.CVN": records sorted by title, looked up and inserted by binary search.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/forward.h"
#include "record/song_record.h"

namespace library {

class CheckedFile;
class JournalNotices;

// How long the console waits for another program that holds the song file: SAVE and the
// status poll's lookups run on the interface thread.
constexpr std::uint32_t BriefLockWaitMs = 200;
// How long a command-line tool may wait for one.
constexpr std::uint32_t PatientLockWaitMs = 10000;
// The song file's journal and temporary copies are named after it with at most this many
// characters more: ".new", or ".tmp." and a text of the file system's own.
constexpr std::size_t DerivedNameRoom = 36;

struct SongSlot {
  std::uint64_t index = 0;
  // The record at the slot when the search has read it already, so it is not read again.
  std::optional<RecordBytes> record;
};

// The slot of `probe`'s title in an open song file of `count` records (at least 1): the index
// of the record with that title when the search meets it, otherwise the first index whose
// title does not sort before it (`count` when all do). Reads one record per halving step
// until the records the search may still read fit in a few pages, then those in one read: at
// most log2(count) + 2 reads in all. Throws base::IoError.
SongSlot SeekSongSlot(CheckedFile& file, std::uint64_t count, const SongRecord& probe);

// Each operation opens the file and closes it before it returns; nothing is kept between
// calls. Only a regular file is read or written: anything else, directly or through a link, is
// refused before anything is read or written. A journal is read or finished only when it is
// trusted (song_file_writing.h tells which), and an insertion refuses, naming it, an
// untrusted one that it may not remove. Readers open the file by its name as given and
// see it as it was before a write or after it, never part way: they take the records' shared
// lock, or read the journal "<name>.new" while it still has to overwrite the file. Insertions
// from any number of processes serialize on the file's writers' lock; each first finishes an
// overwrite from the journal that an earlier insertion left unfinished. No operation waits
// longer than the lock wait given for another program that holds the file. The first failed
// file action raises base::IoError with the system's error code and a message that names the
// file (as an absolute path, links followed) and says what failed.
class SongFile {
 public:
  // `notice` is told, once per journal, of a journal passed over as untrusted.
  explicit SongFile(platform::FileSystem& files, std::string name = SongFileName,
                    std::uint32_t lockWaitMs = BriefLockWaitMs,
                    std::function<void(const std::string&)> notice = {});
  ~SongFile();
  SongFile(const SongFile&) = delete;
  SongFile& operator=(const SongFile&) = delete;

  // The stored record whose title equals the whole key, or a record with title length 0. The
  // file is opened with read and write access, shared for reading, writing and replacing,
  // since SAVE holds its own handle meanwhile.
  SongRecord FindSong(const std::string& key);
  // Stores the record at its sorted place, or over the record with the same title, which is
  // then written in place. Returns only once the record is in the file.
  void InsertSong(const SongRecord& record);
  // Every whole record in file order, the file opened for reading only; a partial record at
  // the end is then reported as an error.
  void ListSongs(const std::function<void(const SongRecord&)>& visit);
  // Opens the file as an existing one or else creates it empty; the caller closes it.
  std::unique_ptr<platform::File> OpenOrCreate();
  // Closes a handle OpenOrCreate gave, checked as every other action on the song file.
  void Close(platform::File& held);
  // The start-up check: OpenOrCreate, then close at once.
  void EnsureExists();

 private:
  // The song file's absolute path, links followed, with an overwrite that was cut short
  // finished: where a writer works.
  std::string pathForWriting();

  platform::FileSystem& files_;
  std::string name_;
  std::uint32_t lockWaitMs_ = BriefLockWaitMs;
  std::unique_ptr<JournalNotices> notices_;
};

}  // namespace library
