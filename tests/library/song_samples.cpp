// Random song files for the tests.
#include "library/song_samples.h"

#include <algorithm>
#include <set>

#include "library/record_by_record_song_file.h"

namespace library_test {

using library::RecordBytes;
using library::RecordSize;

// Builds song files from one seeded generator, so the same calls in the same order repeat the same
// data. Each title is remembered in given_, from which later titles and lookup keys are derived;
// record wraps a title in random bytes, and the file builders join such records.
char SongSamples::character() {
  // Letters in both cases, a blank, a dot, and bytes above 127, which sort after the letters.
  static constexpr char Alphabet[] = {'a', 'A', 'b', 'B', ' ', '.', '\xE9', '\xFF'};
  // The array is a brace list without a terminating zero, so sizeof is exactly the 8 characters.
  return Alphabet[below(sizeof Alphabet)];
}

std::string SongSamples::title() {
  std::string result;
  const std::size_t kind = below(10);
  if (kind == 0) {
    result = "";
  } else if (kind == 1) {
    for (int i = 0; i < 40; ++i) result += character();
  } else if (kind <= 4 && !given_.empty()) {
    const std::string& base = given_[below(given_.size())];
    // The cut may be 0 or the whole length, so empty and repeated titles occur here too.
    result = base.substr(0, below(base.size() + 1));
    if (kind == 4) {
      for (std::size_t extra = 1 + below(3); extra > 0; --extra) result += character();
    }
  } else {
    for (std::size_t length = 1 + below(8); length > 0; --length) result += character();
  }
  // A 40-character base extended by 3 would be 43 long.
  result.resize(std::min<std::size_t>(result.size(), 40));
  given_.push_back(result);
  return result;
}

std::string SongSamples::key() {
  if (below(6) == 0 && !given_.empty()) {
    std::string longKey = given_[below(given_.size())];
    // Padded or already full, the key is 41 long, and its first 40 characters can equal a stored
    // title.
    longKey.resize(40, 'a');
    return longKey + character();
  }
  if (below(2) == 0 && !given_.empty()) return given_[below(given_.size())];
  return title();
}

RecordBytes SongSamples::record(const std::string& text) {
  RecordBytes bytes{};
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(below(256));
  // The text must have at most 40 characters, or the copy below runs into the fields after the
  // title.
  bytes[0] = static_cast<std::uint8_t>(text.size());
  std::copy(text.begin(), text.end(), bytes.begin() + 1);
  return bytes;
}

Bytes SongSamples::sortedFile(std::size_t count) {
  std::set<std::string, decltype(&sortsBefore)> titles(&sortsBefore);
  // Duplicates do not grow the set, so the tries are capped and the file may hold fewer than count
  // records.
  for (std::size_t tries = 0; titles.size() < count && tries < 20 * count; ++tries) {
    titles.insert(title());
  }
  std::vector<RecordBytes> records;
  for (const std::string& text : titles) records.push_back(record(text));
  return fileOf(records);
}

Bytes SongSamples::foreignFile(std::size_t count) {
  std::vector<RecordBytes> records;
  for (std::size_t i = 0; i < count; ++i) {
    RecordBytes bytes = record(title());
    // Gives lengths from 41 to 255, all beyond the title's 40 bytes.
    if (below(8) == 0) bytes[0] = static_cast<std::uint8_t>(41 + below(215));
    records.push_back(bytes);
  }
  if (count > 1 && below(2) == 0) {
    std::sort(records.begin(), records.end(), [](const RecordBytes& a, const RecordBytes& b) {
      return sortsBefore(titleOfBytes(a), titleOfBytes(b));
    });
  }
  Bytes file = fileOf(records);
  if (below(2) == 0) {
    // Adds 1 to 60 bytes, never a whole record of 61.
    for (std::size_t extra = 1 + below(RecordSize - 1); extra > 0; --extra) {
      file.push_back(static_cast<std::uint8_t>(below(256)));
    }
  }
  return file;
}

std::vector<RecordBytes> recordsOf(const Bytes& file) {
  // The division drops a partial record: 152 bytes give 2 records and leave 30 bytes out.
  std::vector<RecordBytes> records(file.size() / RecordSize);
  for (std::size_t i = 0; i < records.size(); ++i) {
    std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(i * RecordSize), RecordSize,
                records[i].begin());
  }
  return records;
}

Bytes fileOf(const std::vector<RecordBytes>& records) {
  Bytes file;
  for (const RecordBytes& record : records) file.insert(file.end(), record.begin(), record.end());
  return file;
}

}  // namespace library_test
