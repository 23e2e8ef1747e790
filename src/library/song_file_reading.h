// How a reader sees the song file whole: before a write or after it, never part way.
#pragma once

#include <cstdint>
#include <string>

#include "library/checked_file.h"
#include "library/song_file_writing.h"

namespace library {

// An open file holding the song file's records as a reader may take them, and its length.
struct ReadView {
  CheckedFile file;
  std::uint64_t length = 0;
};

// The song file `name`, opened with `open` as given and held under the records' shared lock;
// or, while a journal still has to overwrite it, the journal, which holds the new contents
// whole, when it is trusted (one passed over is told to `notices`). Waits up to `waitMs` for a
// writer that changes the file in place, then raises "... is being written by another
// program".
ReadView openForReading(platform::FileSystem& files, const std::string& name, Opening open,
                        std::uint32_t waitMs, JournalNotices& notices);

}  // namespace library
