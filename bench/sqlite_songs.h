// The store a peer would keep the songs in: SQLite, one table indexed by title, a prepared
// lookup, and every insert its own transaction that reaches the disk (synchronous=FULL). It
// is used two ways: kept open with its statements prepared, as a peer would keep it, and
// opened for one lookup and closed again, as the song file is used.
#pragma once

#include <string>
#include <vector>

#include "record/song_record.h"

struct sqlite3;
struct sqlite3_stmt;

namespace bench {

class SqliteSongs {
 public:
  // Opens the database at `path`, creating it and its table when missing. Every failure of
  // SQLite throws std::runtime_error with its message.
  explicit SqliteSongs(const std::string& path);
  ~SqliteSongs();
  SqliteSongs(const SqliteSongs&) = delete;
  SqliteSongs& operator=(const SqliteSongs&) = delete;

  // The stored record of `title`, or a record with title length 0.
  library::SongRecord find(const std::string& title);
  // The same lookup on a connection of its own to the database at `path`, opened, prepared,
  // asked and closed, as each of the song file's operations opens and closes its file.
  static library::SongRecord findOnce(const std::string& path, const std::string& title);
  // Stores the record in a transaction of its own, over a record of the same title.
  void insert(const library::SongRecord& record);
  // Stores every record in one transaction: how a large store is built quickly.
  void insertAll(const std::vector<library::SongRecord>& records);

 private:
  void execute(const char* sql);
  sqlite3_stmt* prepare(const char* sql);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* lookup_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
};

}  // namespace bench
