// How new contents take the song file's place: the writers' lock, the temporary copy, the
// rename or the journal, and the finishing of an overwrite that was cut short.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "library/checked_file.h"

namespace library {

// The journal of the song file at `path`: its new contents while they overwrite it in place.
std::string journalOf(const std::string& path);

// What the song file's user is told of the journals passed over: each one once, with why.
class JournalNotices {
 public:
  explicit JournalNotices(std::function<void(const std::string&)> say = {})
      : say_(std::move(say)) {}
  void passOver(const std::string& journal, const std::string& why);

 private:
  std::function<void(const std::string&)> say_;
  std::set<std::string> told_;
};

// Why a journal with the facts `journal` may not stand for the song file with the facts `song`
// (none when there is no song file), empty when it may. A journal is trusted only when it is a
// regular file with one name, of whole records, and owned by the song file's owner or a user
// allowed to write it (without a song file, by this process's user): in a folder others may write,
// anyone may leave a file there.
std::string distrustOf(platform::FileSystem& files, const platform::FileFacts& journal,
                       const platform::FileFacts* song);

// The journal at `path` opened for reading without following a link, when it is there and
// trusted beside the song file `song` (none: there is none); otherwise why it is not, empty
// when there is no journal.
struct JournalLook {
  std::optional<CheckedFile> journal;
  std::string distrust;
  // The open's failure when the journal is there but could not be opened.
  platform::SystemError openError = 0;
};
JournalLook lookAtJournal(platform::FileSystem& files, const std::string& path,
                          const platform::FileFacts* song);

// The journal lookAtJournal trusts; one passed over is told to `notices`. Another user's journal
// is never read.
std::optional<CheckedFile> openTrustedJournal(platform::FileSystem& files, const std::string& path,
                                              const platform::FileFacts* song,
                                              JournalNotices& notices);

// Whether the journal, `journalLength` bytes long, still has to overwrite a song file of
// `songLength` bytes: only while the song file is the shorter. An insertion's new contents are
// one record longer than the old ones (a stored song is updated in place, with no journal), and
// the overwrite from the journal reaches the journal's length only with its last write. A
// journal no longer than the song file was finished; one that could not be removed (another
// user's, in a shared folder) is passed over.
bool journalPending(std::uint64_t journalLength, std::uint64_t songLength);

// The song file at `path`, opened with `open` and with the writers' lock held, waiting up to
// `waitMs` for another writer. When another writer put a new file in its place while this one
// waited, that file is opened instead.
CheckedFile openForWriting(platform::FileSystem& files, const std::string& path, Opening open,
                           std::uint32_t waitMs);

// Finishes an overwrite from the journal that an earlier insertion left unfinished, and removes
// a finished journal where it can. An untrusted journal is removed where this user may, and
// otherwise passed over. The caller holds the writers' lock; readers are waited for up to
// `waitMs`. Answers why a journal left standing is untrusted, empty when none is.
std::string finishOverwriteFromJournal(platform::FileSystem& files, const std::string& path,
                                       std::uint32_t waitMs, JournalNotices& notices);

// As finishOverwriteFromJournal, for an insertion: raises, naming the journal, when an
// untrusted one stands in its place and cannot be removed, so that nothing is stored beside it.
void finishOverwriteOrRefuse(platform::FileSystem& files, const std::string& path,
                             std::uint32_t waitMs, JournalNotices& notices);

// As above for an operation that holds no lock: when a pending journal is there, it takes the
// lock (creating the song file when it has gone, since the journal holds its contents) and
// finishes the overwrite unless the writer that made the journal finished it meanwhile.
void finishInterruptedOverwrite(platform::FileSystem& files, const std::string& path,
                                std::uint32_t waitMs, JournalNotices& notices);

// Removes the temporary copies that writers killed part way left behind. The caller holds
// the writers' lock, so no copy is still being written.
void removeLeftoverCopies(platform::FileSystem& files, const std::string& path);

// Gives the song file `song` (open, its lock held, `links` names) new contents:
// `writeContents` writes them into a new temporary copy, which then takes the song file's
// place. A hard-linked song file is overwritten in place from the journal, so that every name
// sees the new contents. Readers are waited for up to `waitMs`; when they keep the song file
// longer, the committed journal is left for them to read and for the next writer to finish.
void replaceContents(platform::FileSystem& files, CheckedFile& song, std::uint32_t links,
                     std::uint32_t waitMs,
                     const std::function<void(CheckedFile& copy)>& writeContents);

// Commits the update of one stored record to `record` as the journal of the song file at
// `path`, before the record is written in place: a new copy beside the song file holding the
// record alone, renamed to the journal in one step that fails when a journal stands there. The
// next writer replays such a journal over the stored record with its title. Answers false,
// leaving nothing, when no copy or journal could be made for want of room or permission (a full
// disk, a folder this user may not write, a journal in the way), so that the record is written
// in place without one; raises, leaving the song file as it was, for any other failure.
bool journalRecordUpdate(platform::FileSystem& files, const std::string& path,
                         const RecordBytes& record);

// Copies the bytes [from, to) of `source` to the end of what was written to `target`.
void copyRange(CheckedFile& source, CheckedFile& target, std::uint64_t from, std::uint64_t to);

}  // namespace library
