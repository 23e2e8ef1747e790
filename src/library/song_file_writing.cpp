// The song file's writing.
//
// Writers serialize on the writers' lock of the song file itself, held from the open that
// reads the old contents to the commit of the new ones. A writer that waited may find that the
// one before it renamed a new file over the one it opened: it then opens the new one.
//
// The new contents go to a temporary copy "<name>.tmp.<unique>" beside the song file, created
// exclusively, flushed, closed, and renamed over the song file in one step. Windows refuses
// that rename while another handle holds the song file open, as the writer's own locked
// handle and SAVE's handle do. The complete copy is then renamed to the journal "<name>.new",
// exclusively, which commits the insertion, and the song file is overwritten from the journal
// in place, flushed, and the journal removed. Every operation first finishes such an overwrite
// that was cut short: while the journal exists it is copied over the song file again, which
// may be repeated any number of times. New contents are never shorter than the old ones, so
// writing them all from offset 0 leaves no old tail. Whatever file action fails, and wherever
// the process stops, the song file then holds either its old bytes or the complete new ones.
#include "library/song_file_writing.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "base/errors.h"

namespace library {
namespace {

constexpr const char* CopyInfix = ".tmp";
constexpr const char* JournalSuffix = ".new";
// Records are copied in blocks of this many bytes, a whole number of records.
constexpr std::size_t CopyBlockBytes = 4096 * RecordSize;
// How often a writer opens the song file again because others replaced it while it waited.
constexpr int MostOpensForWriting = 100;

bool journalExists(platform::FileSystem& files, const std::string& journal) {
  bool found = false;
  check(files, files.exists(journal, found), "look for", journal);
  return found;
}

// Copies the whole journal over the song file from offset 0, then removes the journal. The
// song file is created when it has gone meanwhile, since the journal holds its contents.
void overwriteFromJournal(platform::FileSystem& files, const std::string& path,
                          const std::string& journalPath) {
  CheckedFile journal = openChecked(files, &platform::FileSystem::openForReading, journalPath);
  CheckedFile song = openChecked(files, &platform::FileSystem::openOrCreate, path);
  copyRange(journal, song, 0, journal.size());
  song.flush();
  song.close();
  journal.close();
  check(files, files.remove(journalPath), "remove", journalPath);
}

// Commits the complete copy as the journal, then overwrites the song file from it. Until the
// journal is made the song file is untouched.
void overwriteThroughJournal(platform::FileSystem& files, const std::string& path,
                             const std::string& copyPath) {
  const std::string journal = path + JournalSuffix;
  check(files, files.renameToNew(copyPath, journal), "rename", copyPath, " to " + journal);
  overwriteFromJournal(files, path, journal);
}

CheckedFile createCopy(platform::FileSystem& files, const std::string& path) {
  const std::string prefix = path + CopyInfix + ".";
  std::string name = prefix;
  std::unique_ptr<platform::File> copy;
  check(files, files.createNew(prefix, name, copy), "create", name);
  return CheckedFile(files, std::move(copy), name);
}

}  // namespace

CheckedFile openForWriting(platform::FileSystem& files, const std::string& path, Opening open) {
  for (int opened = 0; opened < MostOpensForWriting; ++opened) {
    CheckedFile song = openChecked(files, open, path);
    song.lockForWriting(WriterLockWaitMs);
    if (song.isNamed()) return song;
    song.close();
  }
  throw base::IoError(0, "cannot lock " + path + " for writing: other writers replaced it " +
                             std::to_string(MostOpensForWriting) + " times while it waited");
}

void finishOverwriteFromJournal(platform::FileSystem& files, const std::string& path) {
  const std::string journal = path + JournalSuffix;
  if (journalExists(files, journal)) overwriteFromJournal(files, path, journal);
}

void finishInterruptedOverwrite(platform::FileSystem& files, const std::string& path) {
  if (!journalExists(files, path + JournalSuffix)) return;
  CheckedFile song = openForWriting(files, path, &platform::FileSystem::openOrCreate);
  finishOverwriteFromJournal(files, path);
  song.close();
}

// A copy that cannot be listed or removed is left for a later insertion: it takes nothing from
// the song file, so the insertion goes on.
void removeLeftoverCopies(platform::FileSystem& files, const std::string& path) {
  std::vector<std::string> copies;
  if (files.namesStartingWith(path + CopyInfix, copies) != 0) return;
  for (const std::string& copy : copies) files.remove(copy);
}

void replaceContents(platform::FileSystem& files, CheckedFile& song,
                     const std::function<void(CheckedFile& copy)>& writeContents) {
  auto copy = std::make_unique<CheckedFile>(createCopy(files, song.path()));
  const std::string copyPath = copy->path();
  try {
    writeContents(*copy);
    copy->flush();
    copy->close();
    if (files.replace(copyPath, song.path()) != 0) {
      overwriteThroughJournal(files, song.path(), copyPath);
    }
  } catch (...) {
    // The copy's handle goes first so the copy can be removed; a failure to remove it (it is
    // gone once it became the journal) is not reported over the first error, and the next
    // insertion removes what is left.
    copy.reset();
    files.remove(copyPath);
    throw;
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
