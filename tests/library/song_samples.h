// Random song files for the song file's tests: titles that share prefixes, differ in case,
// are empty or 40 long, and records with every field and padding byte random.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "library/memory_file_system.h"
#include "record/song_record.h"

namespace library_test {

class SongSamples {
 public:
  explicit SongSamples(std::uint32_t seed) : random_(seed) {}

  // A title of 0 to 40 characters, often a prefix or extension of one given before.
  std::string title();
  // A key to look up: a title, or one longer than 40 characters.
  std::string key();
  // A record with this title and every other byte random, the padding after the title too.
  library::RecordBytes record(const std::string& title);
  // A sorted file of distinct titles, as the song file keeps it.
  Bytes sortedFile(std::size_t count);
  // What a foreign or damaged file may hold: any order, repeated titles, title lengths above
  // 40, and sometimes a partial record at the end.
  Bytes foreignFile(std::size_t count);

  std::size_t below(std::size_t bound) {
    return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random_);
  }
  const std::vector<std::string>& titlesGiven() const { return given_; }

 private:
  char character();
  std::mt19937 random_;
  std::vector<std::string> given_;
};

std::vector<library::RecordBytes> recordsOf(const Bytes& file);
Bytes fileOf(const std::vector<library::RecordBytes>& records);

}  // namespace library_test
