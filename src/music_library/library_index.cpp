// The library's index in SQLite.
#include "music_library/library_index.h"

#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <utility>

#include "base/errors.h"

namespace music_library {
namespace {

// Keeps one row per track path in an SQLite database, read whole in path order and changed in
// transactions. Reads and writes run through recovering(): when SQLite reports a damaged database,
// it moves the file aside, opens an empty one and runs the work once more. Writes nest writing()
// inside that, so a failed one is rolled back before recovery closes the connection. The helpers
// turn a failed result into an IndexError, whose code decides between recovery and passing the
// error to the caller.
constexpr const char* Schema =
    "PRAGMA journal_mode=WAL;"
    "CREATE TABLE IF NOT EXISTS tracks(path TEXT PRIMARY KEY, size INTEGER NOT NULL,"
    " mtime_ns INTEGER NOT NULL, artist TEXT NOT NULL, title TEXT NOT NULL,"
    " album TEXT NOT NULL, length_ms INTEGER NOT NULL, tempo REAL NOT NULL DEFAULT 0);";

// The column an index of the last round lacks, and how it is added.
constexpr const char* TempoColumn = "SELECT tempo FROM tracks LIMIT 0";
// SQLite adds a NOT NULL column only with a default that is not null; the rows already there read
// as tempo 0.
constexpr const char* AddTempoColumn =
    "ALTER TABLE tracks ADD COLUMN tempo REAL NOT NULL DEFAULT 0";

// What SQLite says of a failed call, as the library's error.
class IndexError : public base::IoError {
 public:
  IndexError(int code, const std::string& message) : base::IoError(code, message) {}
  bool corrupt() const { return code() == SQLITE_CORRUPT || code() == SQLITE_NOTADB; }
};

// Results of sqlite3_step() come through here too, so a row and the end of the rows count as
// success.
void check(sqlite3* db, int result, const std::string& file) {
  if (result == SQLITE_OK || result == SQLITE_ROW || result == SQLITE_DONE) return;
  // The low byte is the primary code, so corrupt() also knows extended ones: 267 & 0xff is 11,
  // SQLITE_CORRUPT.
  throw IndexError(result & 0xff,
                   "the library's index " + file + ": " +
                       (db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(result)));
}

using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

Statement prepare(sqlite3* db, const char* sql, const std::string& file) {
  sqlite3_stmt* statement = nullptr;
  check(db, sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), file);
  // The statement is finalized when its owner goes out of scope, also when an exception passes.
  return Statement(statement, sqlite3_finalize);
}

std::string textAt(sqlite3_stmt* statement, int column) {
  const auto* text = sqlite3_column_text(statement, column);
  return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

// SQLITE_STATIC makes no copy: `text` must stay alive and unchanged until the statement has been
// stepped.
void bindText(sqlite3_stmt* statement, int at, const std::string& text) {
  sqlite3_bind_text(statement, at, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

void step(sqlite3* db, sqlite3_stmt* statement, const std::string& file) {
  check(db, sqlite3_step(statement), file);
  // A statement must be reset before it can be bound again for the next track.
  sqlite3_reset(statement);
}

// The query is only compiled, never run: an unknown column already fails in the prepare.
bool hasTempoColumn(sqlite3* db) {
  sqlite3_stmt* statement = nullptr;
  const int result = sqlite3_prepare_v2(db, TempoColumn, -1, &statement, nullptr);
  sqlite3_finalize(statement);
  return result == SQLITE_OK;
}

// Runs `work` as one write, which waits for another console's write to end, up to the busy
// timeout, and is undone whole when it fails.
template <typename Work>
void writing(sqlite3* db, const std::string& file, Work work) {
  // IMMEDIATE takes the write lock at the start, so the wait for another writer comes here and not
  // halfway through the work.
  check(db, sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), file);
  try {
    work();
    check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), file);
  } catch (...) {
    // Its result is not checked: SQLite may have rolled back by itself, and the first error is the
    // one to pass on.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

}  // namespace

// `work` may run twice, so it must build its result from scratch each time. A second failure
// leaves from inside the handler and goes to the caller, so there is no endless retry.
template <typename Work>
auto LibraryIndex::recovering(Work work) {
  try {
    return work();
  } catch (const IndexError& error) {
    if (!error.corrupt()) throw;
    setAside();
    open();
    return work();
  }
}

LibraryIndex::LibraryIndex(std::string file, std::function<void(const std::string&)> say)
    : file_(std::move(file)), say_(std::move(say)) {
  recovering([this] { open(); });
}

LibraryIndex::~LibraryIndex() {
  sqlite3_close(db_);
}

void LibraryIndex::open() {
  // After setAside() the constructor's work runs open() a second time: the connection is kept
  // then, and only the schema and the checks are repeated.
  if (db_ == nullptr) {
    const int result =
        sqlite3_open_v2(file_.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (result != SQLITE_OK) {
      // A failed open can still leave a handle, which has to be closed. check() then gets no
      // connection and takes its text from the result code.
      sqlite3_close(db_);
      db_ = nullptr;
      check(nullptr, result, file_);
    }
    // Set before the first statement, so that making the schema waits for another console too.
    sqlite3_busy_timeout(db_, IndexBusyTimeoutMs);
  }
  check(db_, sqlite3_exec(db_, Schema, nullptr, nullptr, nullptr), file_);
  if (!hasTempoColumn(db_)) {
    // Another console may add it first: it is looked for again inside the write.
    writing(db_, file_, [this] {
      if (!hasTempoColumn(db_))
        check(db_, sqlite3_exec(db_, AddTempoColumn, nullptr, nullptr, nullptr), file_);
    });
  }
  // A database whose pages are damaged past its first may open and take the schema: it is read
  // through once here, so that the damage is found at the start and not at some later read.
  const Statement quickCheck = prepare(db_, "PRAGMA quick_check", file_);
  check(db_, sqlite3_step(quickCheck.get()), file_);
  // quick_check reports damage as text in its rows while the step itself succeeds, so the text is
  // turned into the code that recovering() acts on.
  if (textAt(quickCheck.get(), 0) != "ok") throw IndexError(SQLITE_CORRUPT, "quick_check");
}

void LibraryIndex::setAside() {
  // sqlite3_close() refuses while statements are open; those of the failed work were finalized as
  // the exception left it.
  sqlite3_close(db_);
  db_ = nullptr;
  const std::string aside = file_ + ".corrupt";
  // The rename replaces a file set aside earlier, so only the latest damaged one is kept.
  std::rename(file_.c_str(), aside.c_str());
  // The write-ahead log belongs to the old database and must not be met by the new one of the same
  // name.
  std::remove((file_ + "-wal").c_str());
  std::remove((file_ + "-shm").c_str());
  say_("the library's index " + file_ + " was damaged: it is set aside as " + aside +
       " and made anew");
}

std::vector<Track> LibraryIndex::Tracks() {
  // After a recovery the second run reads the new, empty table and returns no tracks.
  return recovering([this] {
    std::vector<Track> tracks;
    const Statement select =
        prepare(db_,
                "SELECT path, size, mtime_ns, artist, title, album, length_ms, tempo FROM tracks"
                " ORDER BY path",
                file_);
    int result = SQLITE_OK;
    while ((result = sqlite3_step(select.get())) == SQLITE_ROW) {
      Track& track = tracks.emplace_back();
      track.path = textAt(select.get(), 0);
      track.size = sqlite3_column_int64(select.get(), 1);
      track.mtimeNs = sqlite3_column_int64(select.get(), 2);
      track.tags.artist = textAt(select.get(), 3);
      track.tags.title = textAt(select.get(), 4);
      track.tags.album = textAt(select.get(), 5);
      track.tags.lengthMs = sqlite3_column_int(select.get(), 6);
      track.tempo = static_cast<float>(sqlite3_column_double(select.get(), 7));
    }
    // The loop also ends on an error: throwing here keeps a partial list from passing for the
    // whole index.
    check(db_, result, file_);
    return tracks;
  });
}

void LibraryIndex::Update(const std::vector<Track>& read, const std::vector<std::string>& gone) {
  // Nothing to change, so no write lock is taken.
  if (read.empty() && gone.empty()) return;
  recovering([&] {
    writing(db_, file_, [&] {
      // The path is the primary key, so a changed track replaces its whole row, tempo included.
      const Statement store =
          prepare(db_,
                  "INSERT OR REPLACE INTO tracks(path, size, mtime_ns, artist,"
                  " title, album, length_ms, tempo) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                  file_);
      for (const Track& track : read) {
        bindText(store.get(), 1, track.path);
        sqlite3_bind_int64(store.get(), 2, track.size);
        sqlite3_bind_int64(store.get(), 3, track.mtimeNs);
        bindText(store.get(), 4, track.tags.artist);
        bindText(store.get(), 5, track.tags.title);
        bindText(store.get(), 6, track.tags.album);
        sqlite3_bind_int(store.get(), 7, track.tags.lengthMs);
        sqlite3_bind_double(store.get(), 8, track.tempo);
        step(db_, store.get(), file_);
      }
      const Statement remove = prepare(db_, "DELETE FROM tracks WHERE path = ?", file_);
      for (const std::string& path : gone) {
        bindText(remove.get(), 1, path);
        step(db_, remove.get(), file_);
      }
    });
  });
}

void LibraryIndex::KeepTempos(const std::vector<Track>& found) {
  if (found.empty()) return;
  recovering([&] {
    writing(db_, file_, [&] {
      // A path that is not in the index, or whose size or time differs, matches no row; that is no
      // error and the other tempos are still kept.
      const Statement keep = prepare(
          db_, "UPDATE tracks SET tempo = ? WHERE path = ? AND size = ? AND mtime_ns = ?", file_);
      for (const Track& track : found) {
        sqlite3_bind_double(keep.get(), 1, track.tempo);
        bindText(keep.get(), 2, track.path);
        sqlite3_bind_int64(keep.get(), 3, track.size);
        sqlite3_bind_int64(keep.get(), 4, track.mtimeNs);
        step(db_, keep.get(), file_);
      }
    });
  });
}

}  // namespace music_library
