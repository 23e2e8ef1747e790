// How new contents take the song file's place: the writers' lock, the temporary copy, the
// rename or the journal, and the finishing of an overwrite that was cut short.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "library/checked_file.h"

namespace library {

// How long an operation waits for another writer to let the song file go.
constexpr std::uint32_t WriterLockWaitMs = 10000;

// The song file at `path`, opened with `open` and with the writers' lock held. When another
// writer put a new file in its place while this one waited, that file is opened instead.
CheckedFile openForWriting(platform::FileSystem& files, const std::string& path, Opening open);

// Finishes an overwrite from the journal that an earlier insertion left unfinished. The
// caller holds the writers' lock.
void finishOverwriteFromJournal(platform::FileSystem& files, const std::string& path);

// As above for an operation that holds no lock: when a journal is there, it takes the lock
// (creating the song file when it has gone, since the journal holds its contents) and
// finishes the overwrite unless the writer that made the journal finished it meanwhile.
void finishInterruptedOverwrite(platform::FileSystem& files, const std::string& path);

// Removes the temporary copies that writers killed part way left behind. The caller holds
// the writers' lock, so no copy is still being written.
void removeLeftoverCopies(platform::FileSystem& files, const std::string& path);

// Gives the song file `song` (open, its lock held) new contents: `writeContents` writes them
// into a new temporary copy, which then takes the song file's place.
void replaceContents(platform::FileSystem& files, CheckedFile& song,
                     const std::function<void(CheckedFile& copy)>& writeContents);

// Copies the bytes [from, to) of `source` to the end of what was written to `target`.
void copyRange(CheckedFile& source, CheckedFile& target, std::uint64_t from, std::uint64_t to);

}  // namespace library
