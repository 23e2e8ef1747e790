// The song file's readers: the records' shared lock, and the journal while it is pending.
//
// A writer changes the song file's bytes in place only under the records' exclusive lock, and
// an overwrite from the journal starts only once the journal is complete. So a reader holding
// the shared lock sees the file whole, unless a writer was stopped part way through an
// overwrite: the journal is then pending, and the reader takes the journal instead, as it does
// while the writer that holds the exclusive lock overwrites the file from it. Readers never
// write: the next writer finishes what another left.
#include "library/song_file_reading.h"

#include <memory>
#include <optional>
#include <utility>

namespace library {
namespace {

// The journal beside the file the name leads to: a name that is a link leads elsewhere.
std::string journalPathOf(platform::FileSystem& files, const std::string& name, bool link) {
  return journalOf(link ? files.fullName(name) : name);
}

}  // namespace

// A song file removed while its journal was pending is read from the journal, which holds its
// contents.
ReadView openForReading(platform::FileSystem& files, const std::string& name, Opening open,
                        std::uint32_t waitMs, JournalNotices& notices) {
  std::unique_ptr<platform::File> opened;
  if (const platform::SystemError error = (files.*open)(name, opened)) {
    if (std::optional<CheckedFile> journal =
            openTrustedJournal(files, journalPathOf(files, name, true), nullptr, notices)) {
      const std::uint64_t journalLength = journal->size();
      return {std::move(*journal), journalLength};
    }
    check(files, error, "open", name);
  }
  CheckedFile song(files, std::move(opened), name);
  const platform::SystemError lockError = song.takeRecordsLock(false, waitMs);
  // The kind first: an odd file is refused for what it is, whatever its lock answered.
  const platform::FileFacts facts = song.regularFacts();
  const std::uint64_t length = facts.size;
  if (lockError != 0 && !files.isHeldElsewhere(lockError)) {
    song.raiseLockFailure(lockError, false, waitMs);
  }
  if (std::optional<CheckedFile> journal = openTrustedJournal(
          files, journalPathOf(files, name, facts.throughLink), &facts, notices)) {
    const std::uint64_t journalLength = journal->size();
    if (journalPending(journalLength, length)) {
      song.close();
      return {std::move(*journal), journalLength};
    }
    journal->close();
  }
  if (lockError != 0) song.raiseLockFailure(lockError, false, waitMs);
  return {std::move(song), length};
}

}  // namespace library
