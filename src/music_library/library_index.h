// The library's index: an SQLite database of the tracks as last scanned, so that a start shows
// them at once.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "music_library/track.h"

struct sqlite3;

namespace music_library {

// How long a write waits for another console's write on the same index.
constexpr int IndexBusyTimeoutMs = 10000;

class LibraryIndex {
 public:
  // Opens the database `file` (made when missing; the last name is never followed as a link).
  // A corrupt database is set aside as `file`.corrupt and made anew, said once to `say`. Throws
  // base::IoError when the database cannot be opened.
  LibraryIndex(std::string file, std::function<void(const std::string&)> say);
  ~LibraryIndex();
  LibraryIndex(const LibraryIndex&) = delete;
  LibraryIndex& operator=(const LibraryIndex&) = delete;

  // Every track, by path.
  std::vector<Track> Tracks();
  // Stores the tracks read (new or changed) and removes the paths gone, in one transaction;
  // the rows of other paths stay as they are. Waits for another console's write up to the busy
  // timeout, then throws base::IoError with nothing changed.
  void Update(const std::vector<Track>& read, const std::vector<std::string>& gone);
  // Keeps each track's tempo in its row, where the row holds that version of its file (the
  // same size and modification time), in one transaction; waits and throws as Update does.
  void KeepTempos(const std::vector<Track>& found);

 private:
  void open();
  void setAside();
  // Runs `work`; a corrupt database is set aside, made anew and `work` run once more.
  template <typename Work>
  auto recovering(Work work);

  std::string file_;
  std::function<void(const std::string&)> say_;
  sqlite3* db_ = nullptr;
};

}  // namespace music_library
