// The song file's writing.
//
// Writers serialize on the writers' lock of the song file itself, held from the open that
// reads the old contents to the commit of the new ones. A writer that waited may find that the
// one before it renamed a new file over the one it opened: it then opens the new one.
//
// The new contents go to a temporary copy "<name>.tmp.<unique>" beside the song file, created
// exclusively with no more access than the song file's, flushed, closed, and renamed over the
// song file in one step. Windows refuses that rename while another handle holds the song file
// open, as the writer's own locked handle and SAVE's handle do, and a hard-linked song file
// must keep its other names. The complete copy is then renamed to the journal "<name>.new",
// exclusively, which commits the insertion, and the song file is overwritten from the journal
// in place under the records' exclusive lock, flushed, and the journal removed. Readers read
// the journal while it is pending. Every writer first finishes such an overwrite that was cut
// short: while the journal is pending it is copied over the song file again, which may be
// repeated any number of times. New contents are never shorter than the old ones, so writing
// them all from offset 0 leaves no old tail. Whatever file action fails, and wherever the
// process stops, the song file then holds either its old bytes or the complete new ones.
#include "library/song_file_writing.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "base/errors.h"
#include "library/song_file.h"

namespace library {
namespace {

constexpr const char* CopyInfix = ".tmp";
constexpr const char* JournalSuffix = ".new";
// Records are copied in blocks of this many bytes, a whole number of records.
constexpr std::size_t CopyBlockBytes = 4096 * RecordSize;
// How often a writer opens the song file again because others replaced it while it waited.
constexpr int MostOpensForWriting = 100;

// Copies the whole journal over the song file from offset 0 under the records' exclusive lock,
// then removes the journal where it can. The song file is created when it has gone meanwhile,
// since the journal holds its contents. Answers false, the journal left pending, when readers
// keep the records' lock past `waitMs` and `mayLeave`; raises then otherwise.
bool overwriteFromJournal(platform::FileSystem& files, const std::string& path,
                          CheckedFile& journal, std::uint32_t waitMs, bool mayLeave) {
  CheckedFile song = openChecked(files, &platform::FileSystem::openOrCreate, path);
  if (mayLeave) {
    if (!song.tryLockRecords(true, waitMs)) return false;
  } else {
    song.lockRecords(true, waitMs);
  }
  copyRange(journal, song, 0, journal.size());
  song.flush();
  song.close();
  journal.close();
  files.remove(journalOf(path));
  return true;
}

CheckedFile createCopy(platform::FileSystem& files, const std::string& path) {
  const std::string prefix = path + CopyInfix + ".";
  std::string name = prefix;
  std::unique_ptr<platform::File> copy;
  check(files, files.createNew(prefix, path, name, copy), "create", name);
  return CheckedFile(files, std::move(copy), name);
}

// Raises the error being handled, an I/O error worded as the failure of an insertion that did
// not commit: the song file is as it was.
[[noreturn]] void raiseUncommitted(platform::FileSystem& files, const std::string& path) {
  try {
    throw;
  } catch (const base::IoError& error) {
    throw base::IoError(error.code(), "cannot store the new song in " + files.fullName(path) +
                                          ", which is left as it was: " + error.what());
  }
}

// Whether the journal holds the update of one stored record rather than new contents: one
// record beside a song file that holds one at least. New contents of one record are only ever
// written over a file without a whole record.
bool isRecordUpdate(std::uint64_t journalLength, std::uint64_t songLength) {
  return journalLength == RecordSize && songLength >= RecordSize;
}

// Writes the journal's record over the stored record with its title, under the records'
// exclusive lock; a journal whose title is not stored changes nothing. Writing the same bytes
// again is harmless, so a replay may be repeated.
void replayRecordUpdate(platform::FileSystem& files, const std::string& path, CheckedFile& journal,
                        std::uint32_t waitMs) {
  RecordBytes update{};
  journal.readAt(0, update.data(), update.size());
  journal.close();
  CheckedFile song = openChecked(files, &platform::FileSystem::openExisting, path);
  song.lockRecords(true, waitMs);
  const std::uint64_t count = song.size() / RecordSize;
  const SongSlot slot = SeekSongSlot(song, count, decodeRecord(update));
  const bool stored =
      slot.index < count &&
      titleOf(slot.record ? *slot.record : song.readRecordAt(slot.index, count * RecordSize)) ==
          titleOf(update);
  if (stored) {
    song.seek(slot.index * RecordSize);
    song.write(update.data(), update.size());
    song.flush();
  }
  song.close();
}

// The song file's facts, or none when there is no song file.
std::optional<platform::FileFacts> songFactsAt(platform::FileSystem& files,
                                               const std::string& path) {
  if (!fileExists(files, path)) return std::nullopt;
  return openChecked(files, &platform::FileSystem::openForReading, path).regularFacts();
}

std::string lengthDistrust(const platform::FileFacts& journal) {
  if (journal.size != 0 && journal.size % RecordSize == 0) return {};
  return "holds " + std::to_string(journal.size) + " bytes, not a whole number of records";
}

std::string ownerDistrust(platform::FileSystem& files, const platform::FileFacts& journal,
                          const platform::FileFacts* song) {
  const bool trusted = song != nullptr
                           ? journal.owner == song->owner || files.mayWrite(journal.owner, *song)
                           : journal.owner == files.user();
  if (trusted) return {};
  return "belongs to user " + std::to_string(journal.owner) +
         (song != nullptr ? ", who may not write the song file" : ", not to this user");
}

}  // namespace

void JournalNotices::passOver(const std::string& journal, const std::string& why) {
  if (say_ && told_.insert(journal).second) {
    say_("the journal " + journal + " is passed over and left as it is: it " + why);
  }
}

std::string distrustOf(platform::FileSystem& files, const platform::FileFacts& journal,
                       const platform::FileFacts* song) {
  if (journal.kind != platform::FileKind::Regular) return "is not a regular file";
  if (journal.links != 1) return "has " + std::to_string(journal.links) + " names";
  std::string why = lengthDistrust(journal);
  return why.empty() ? ownerDistrust(files, journal, song) : why;
}

// A journal that is gone by the time it is opened was finished and removed by its writer.
JournalLook lookAtJournal(platform::FileSystem& files, const std::string& path,
                          const platform::FileFacts* song) {
  if (!fileExists(files, path)) return {};
  std::unique_ptr<platform::File> opened;
  if (const platform::SystemError error = files.openForReadingDirectly(path, opened)) {
    if (!fileExists(files, path)) return {};
    bool link = false;
    check(files, files.isLink(path, link), "look at", path);
    if (link) return {std::nullopt, "is a symbolic link"};
    return {std::nullopt, "cannot be opened: " + files.describe(error), error};
  }
  CheckedFile journal(files, std::move(opened), path);
  std::string why = distrustOf(files, journal.facts(), song);
  if (why.empty()) return {std::move(journal), {}};
  journal.close();
  return {std::nullopt, std::move(why)};
}

std::optional<CheckedFile> openTrustedJournal(platform::FileSystem& files, const std::string& path,
                                              const platform::FileFacts* song,
                                              JournalNotices& notices) {
  JournalLook look = lookAtJournal(files, path, song);
  if (!look.distrust.empty()) notices.passOver(path, look.distrust);
  return std::move(look.journal);
}

std::string journalOf(const std::string& path) {
  return path + JournalSuffix;
}

bool journalPending(std::uint64_t journalLength, std::uint64_t songLength) {
  return songLength < journalLength;
}

CheckedFile openForWriting(platform::FileSystem& files, const std::string& path, Opening open,
                           std::uint32_t waitMs) {
  for (int opened = 0; opened < MostOpensForWriting; ++opened) {
    CheckedFile song = openChecked(files, open, path);
    song.lockForWriting(waitMs);
    if (song.isNamed()) return song;
    song.close();
  }
  throw base::IoError(0, "cannot lock " + path + " for writing: other writers replaced it " +
                             std::to_string(MostOpensForWriting) + " times while it waited");
}

// An untrusted journal is never read: it is removed where this user may, which leaves the song
// file as its own writers left it.
std::string finishOverwriteFromJournal(platform::FileSystem& files, const std::string& path,
                                       std::uint32_t waitMs, JournalNotices& notices) {
  const std::string journalPath = journalOf(path);
  if (!fileExists(files, journalPath)) return {};
  const std::optional<platform::FileFacts> song = songFactsAt(files, path);
  const platform::FileFacts* songFacts = song ? &*song : nullptr;
  JournalLook look = lookAtJournal(files, journalPath, songFacts);
  // A journal this user could not open may be its own, still to be finished: it is not removed.
  check(files, look.openError, "open", journalPath);
  if (!look.distrust.empty()) {
    if (files.remove(journalPath) == 0 || !fileExists(files, journalPath)) return {};
    notices.passOver(journalPath, look.distrust);
    return look.distrust;
  }
  std::optional<CheckedFile>& journal = look.journal;
  if (!journal) return {};
  const std::uint64_t songLength = song ? song->size : 0;
  if (journalPending(journal->size(), songLength)) {
    overwriteFromJournal(files, path, *journal, waitMs, false);
    return {};
  }
  if (!isRecordUpdate(journal->size(), songLength)) {
    journal->close();
    files.remove(journalPath);
    return {};
  }
  replayRecordUpdate(files, path, *journal, waitMs);
  // A record's update left standing would be replayed again over later updates of that song.
  if (files.remove(journalPath) == 0 || !fileExists(files, journalPath)) return {};
  return "holds the update of a stored song, which replayed again would undo later updates";
}

void finishOverwriteOrRefuse(platform::FileSystem& files, const std::string& path,
                             std::uint32_t waitMs, JournalNotices& notices) {
  const std::string why = finishOverwriteFromJournal(files, path, waitMs, notices);
  if (why.empty()) return;
  throw base::IoError(0, "cannot store the new song in " + files.fullName(path) +
                             ", which is left as it was: the journal " + journalOf(path) +
                             " stands in the way and this user may not remove it; it " + why);
}

void finishInterruptedOverwrite(platform::FileSystem& files, const std::string& path,
                                std::uint32_t waitMs, JournalNotices& notices) {
  if (!fileExists(files, journalOf(path))) return;
  CheckedFile song = openForWriting(files, path, &platform::FileSystem::openOrCreate, waitMs);
  finishOverwriteFromJournal(files, path, waitMs, notices);
  song.close();
}

// A copy that cannot be listed or removed is left for a later insertion: it takes nothing from
// the song file, so the insertion goes on.
void removeLeftoverCopies(platform::FileSystem& files, const std::string& path) {
  std::vector<std::string> copies;
  if (files.namesStartingWith(path + CopyInfix, copies) != 0) return;
  for (const std::string& copy : copies) files.remove(copy);
}

// The copy is committed by the rename over the song file, or by the rename to the journal.
void replaceContents(platform::FileSystem& files, CheckedFile& song, std::uint32_t links,
                     std::uint32_t waitMs,
                     const std::function<void(CheckedFile& copy)>& writeContents) {
  std::unique_ptr<CheckedFile> copy;
  std::string copyPath;
  bool committed = false;
  try {
    copy = std::make_unique<CheckedFile>(createCopy(files, song.path()));
    copyPath = copy->path();
    writeContents(*copy);
    copy->flush();
    copy->close();
    if (links <= 1 && files.replace(copyPath, song.path()) == 0) return;
    const std::string journalPath = journalOf(song.path());
    const platform::SystemError renamed = files.renameToNew(copyPath, journalPath);
    // Only a finished journal that could not be removed stands there now.
    const bool blocked = renamed != 0 && fileExists(files, journalPath);
    check(files, renamed, "rename", copyPath,
          " to " + journalPath +
              (blocked ? ", where a finished journal stands that this user may not remove" : ""));
    committed = true;
    const platform::FileFacts songFacts = song.regularFacts();
    JournalLook look = lookAtJournal(files, journalPath, &songFacts);
    check(files, look.openError, "open", journalPath);
    if (!look.journal) {
      throw base::IoError(0, "cannot finish storing the new song in " + song.path() +
                                 ": the file in the place of its journal " + journalPath + " " +
                                 look.distrust);
    }
    std::optional<CheckedFile>& journal = look.journal;
    overwriteFromJournal(files, song.path(), *journal, waitMs, true);
  } catch (...) {
    if (committed) throw;
    // The copy's handle goes first so the copy can be removed; a failure to remove it is not
    // reported over the first error, and the next insertion removes what is left.
    copy.reset();
    if (!copyPath.empty()) files.remove(copyPath);
    raiseUncommitted(files, song.path());
  }
}

bool journalRecordUpdate(platform::FileSystem& files, const std::string& path,
                         const RecordBytes& record) {
  std::string copyPath;
  try {
    CheckedFile copy = createCopy(files, path);
    copyPath = copy.path();
    copy.write(record.data(), record.size());
    copy.flush();
    copy.close();
    const std::string journalPath = journalOf(path);
    check(files, files.renameToNew(copyPath, journalPath), "rename", copyPath,
          " to " + journalPath);
    return true;
  } catch (const base::IoError& error) {
    if (!copyPath.empty()) files.remove(copyPath);
    if (files.isLackOfRoomOrAccess(error.code())) return false;
    raiseUncommitted(files, path);
  }
}

void copyRange(CheckedFile& source, CheckedFile& target, std::uint64_t from, std::uint64_t to) {
  if (from >= to) return;
  std::vector<std::uint8_t> buffer(
      static_cast<std::size_t>(std::min<std::uint64_t>(to - from, CopyBlockBytes)));
  source.seek(from);
  for (std::uint64_t left = to - from; left > 0;) {
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
    source.read(buffer.data(), count);
    target.write(buffer.data(), count);
    left -= count;
  }
}

}  // namespace library
