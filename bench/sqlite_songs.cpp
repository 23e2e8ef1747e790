// The SQLite store of the songs.
#include "sqlite_songs.h"

#include <sqlite3.h>

#include <stdexcept>

namespace bench {
namespace {

// Keeps songs in one SQLite table through two statements that the constructor prepares once and
// later calls reuse. A lookup or an insert binds its values, steps the statement and resets it, so
// that the next call can bind again. A failed open, exec, prepare or step throws
// std::runtime_error with SQLite's message.
constexpr const char* Schema =
    "CREATE TABLE IF NOT EXISTS songs (title TEXT NOT NULL, length INTEGER NOT NULL, "
    "bpm REAL NOT NULL, cue INTEGER NOT NULL);"
    "CREATE UNIQUE INDEX IF NOT EXISTS songs_by_title ON songs (title);"
    "PRAGMA synchronous = FULL;";
constexpr const char* Lookup = "SELECT length, bpm, cue FROM songs WHERE title = ?1";
// The unique index on title is what makes this replace: a row with the same title conflicts and is
// deleted before the new one goes in.
constexpr const char* Insert =
    "INSERT OR REPLACE INTO songs (title, length, bpm, cue) VALUES (?1, ?2, ?3, ?4)";

// Asks a prepared lookup for the title: SQLITE_ROW with the record filled, or SQLITE_DONE.
int askLookup(sqlite3_stmt* lookup, const std::string& title, library::SongRecord& record) {
  sqlite3_bind_text(lookup, 1, title.data(), static_cast<int>(title.size()), SQLITE_STATIC);
  const int step = sqlite3_step(lookup);
  if (step == SQLITE_ROW) {
    record.setTitle(title);
    record.length = sqlite3_column_int(lookup, 0);
    record.bpm = static_cast<float>(sqlite3_column_double(lookup, 1));
    record.cue = sqlite3_column_int(lookup, 2);
  }
  return step;
}

}  // namespace

SqliteSongs::SqliteSongs(const std::string& path) {
  if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
    // The message belongs to the connection, so it is copied before the close. A failed open can
    // still leave a handle to close.
    const std::string message = sqlite3_errmsg(db_);
    sqlite3_close(db_);
    throw std::runtime_error("opening " + path + ": " + message);
  }
  try {
    // The schema runs first because preparing a statement fails while its table does not exist.
    execute(Schema);
    lookup_ = prepare(Lookup);
    insert_ = prepare(Insert);
  } catch (...) {
    // The destructor does not run when the constructor throws. insert_ is prepared last, so a
    // throw leaves it null and only lookup_ may need finalizing, which does nothing on null.
    sqlite3_finalize(lookup_);
    sqlite3_close(db_);
    throw;
  }
}

SqliteSongs::~SqliteSongs() {
  sqlite3_finalize(lookup_);
  sqlite3_finalize(insert_);
  sqlite3_close(db_);
}

library::SongRecord SqliteSongs::find(const std::string& title) {
  library::SongRecord record;
  const int step = askLookup(lookup_, title, record);
  sqlite3_reset(lookup_);
  if (step != SQLITE_ROW && step != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
  return record;
}

library::SongRecord SqliteSongs::findOnce(const std::string& path, const std::string& title) {
  sqlite3* db = nullptr;
  sqlite3_stmt* lookup = nullptr;
  library::SongRecord record;
  int step = SQLITE_ERROR;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, Lookup, -1, &lookup, nullptr) == SQLITE_OK)
    step = askLookup(lookup, title, record);
  const std::string message = sqlite3_errmsg(db);
  sqlite3_finalize(lookup);
  sqlite3_close(db);
  if (step != SQLITE_ROW && step != SQLITE_DONE) throw std::runtime_error(path + ": " + message);
  return record;
}

void SqliteSongs::insertAll(const std::vector<library::SongRecord>& records) {
  execute("BEGIN");
  // Inside the open transaction these inserts do not commit one by one; the COMMIT writes them
  // together.
  for (const library::SongRecord& record : records) insert(record);
  execute("COMMIT");
}

void SqliteSongs::execute(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) == SQLITE_OK) return;
  const std::string message = error ? error : sqlite3_errmsg(db_);
  sqlite3_free(error);
  throw std::runtime_error(message);
}

sqlite3_stmt* SqliteSongs::prepare(const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(db_));
  return statement;
}

void SqliteSongs::insert(const library::SongRecord& record) {
  const std::string title = record.titleText();
  sqlite3_bind_text(insert_, 1, title.data(), static_cast<int>(title.size()), SQLITE_STATIC);
  sqlite3_bind_int(insert_, 2, record.length);
  sqlite3_bind_double(insert_, 3, record.bpm);
  sqlite3_bind_int(insert_, 4, record.cue);
  const int step = sqlite3_step(insert_);
  sqlite3_reset(insert_);
  if (step != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
}

}  // namespace bench
