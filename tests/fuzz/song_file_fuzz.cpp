// The song file on arbitrary contents: lookups, insertions and listings of arbitrary records on
// the in-memory file system, held against the record-by-record reference. After an insertion
// the file is exactly the reference's; when one of its file actions was made to fail, the old
// file or the reference's, and the next operation leaves no copy or journal behind.
//
// Input: a byte of settings (Windows' refused replace, SAVE's handle held), two bytes of the
// file's length and its bytes, then operations to the end: 0 a lookup (a length byte and the
// key), 1 an insertion (61 bytes of record), 2 a listing, 3 an insertion with its file action
// numbered by the next byte made to fail (and every later one when that byte is odd); at most
// eight operations.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/errors.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "library/memory_file_system.h"
#include "library/record_by_record_song_file.h"
#include "library/song_file.h"
#include "library/song_samples.h"

namespace {

using library::RecordBytes;
using library::RecordSize;
using library_test::Bytes;
using library_test::MemoryFileSystem;
using library_test::RecordByRecordSongFile;

constexpr const char* Name = "Songs.CVN";
constexpr std::size_t LongestFile = 24 * RecordSize + RecordSize - 1;
// Operations per input: a few show every interplay, and more would only make each run slower.
constexpr int MostOperations = 8;
constexpr platform::SystemError Injected = 7777;

// The record as the song file stores it: a title length above 40 read as 40.
RecordBytes stored(const RecordBytes& record) {
  return library::encodeRecord(library::decodeRecord(record));
}

class SongFileCase {
 public:
  explicit SongFileCase(fuzz::FuzzInput& input) : input_(input) {
    const std::uint8_t settings = input_.byte();
    if (settings & 1) files_.refuseReplacingOpenFiles();
    Bytes contents = input_.bytes(input_.word() % (LongestFile + 1));
    files_.put(Name, contents);
    if (settings & 2) held_ = songs_.OpenOrCreate();
  }

  void run() {
    for (int operation = 0; operation < MostOperations && !input_.empty(); ++operation) {
      switch (input_.byte() % 4) {
        case 0: find(); break;
        case 1: insert(); break;
        case 2: list(); break;
        default: insertFailing(); break;
      }
      expectTidy();
    }
  }

 private:
  Bytes contents() const { return *files_.contents(Name); }

  void expectTidy() const {
    FUZZ_CHECK(files_.names() == std::vector<std::string>{Name}, "a copy or journal was left");
    FUZZ_CHECK(files_.openHandles() == (held_ ? 1 : 0), "a handle was left open");
  }

  void find() {
    const std::string key = input_.text(input_.byte() % 46);
    RecordByRecordSongFile reference(contents());
    const std::optional<RecordBytes> expected = reference.FindSong(key);
    files_.resetCounts();
    const library::SongRecord found = songs_.FindSong(key);
    if (expected) {
      FUZZ_CHECK(library::encodeRecord(found) == stored(*expected), "another record found");
    } else {
      FUZZ_CHECK(found.titleLength == 0, "a record found where none is");
    }
    const std::uint64_t count = contents().size() / RecordSize;
    if (count > 0) {
      FUZZ_CHECK(
          static_cast<double>(files_.readCount()) <= std::log2(static_cast<double>(count)) + 2,
          "the lookup read " + std::to_string(files_.readCount()) + " records");
    }
  }

  RecordBytes record() {
    const Bytes taken = input_.bytes(RecordSize);
    RecordBytes bytes{};
    std::copy(taken.begin(), taken.end(), bytes.begin());
    return stored(bytes);
  }

  // The reference's file after the insertion, or nothing when it runs into a partial record.
  std::optional<Bytes> expectedAfter(const RecordBytes& record) const {
    RecordByRecordSongFile reference(contents());
    if (!reference.InsertSong(record)) return std::nullopt;
    return reference.bytes();
  }

  void insert() { insertChecked(record()); }

  void insertChecked(const RecordBytes& inserted) {
    const Bytes before = contents();
    const std::optional<Bytes> after = expectedAfter(inserted);
    try {
      songs_.InsertSong(library::decodeRecord(inserted));
      FUZZ_CHECK(after.has_value(), "inserted past a partial record");
      FUZZ_CHECK(contents() == *after, "not the reference's file after the insertion");
    } catch (const base::IoError& error) {
      FUZZ_CHECK(!after && error.code() == library_test::EndOfFile,
                 std::string("unexpected error: ") + error.what());
      FUZZ_CHECK(contents() == before, "a failed insertion changed the file");
    }
  }

  // The next operation finishes what the failure cut short, and the next insertion removes
  // the copies it could not.
  void insertFailing() {
    const std::uint8_t failing = input_.byte();
    const RecordBytes inserted = record();
    const Bytes before = contents();
    const std::optional<Bytes> after = expectedAfter(inserted);
    files_.resetCounts();
    files_.failAction(failing / 2, Injected, failing % 2 == 1);
    try {
      songs_.InsertSong(library::decodeRecord(inserted));
    } catch (const base::IoError& error) {
      FUZZ_CHECK(error.code() == Injected || error.code() == library_test::EndOfFile,
                 std::string("unexpected error: ") + error.what());
    }
    files_.noFailures();
    FUZZ_CHECK(files_.openHandles() == (held_ ? 1 : 0), "a handle was left open");
    songs_.EnsureExists();
    const Bytes now = contents();
    FUZZ_CHECK(now == before || (after && now == *after), "neither the old nor the new file");
    insertChecked(inserted);
  }

  void list() {
    const Bytes file = contents();
    std::vector<RecordBytes> listed;
    bool partial = false;
    try {
      songs_.ListSongs(
          [&](const library::SongRecord& r) { listed.push_back(library::encodeRecord(r)); });
    } catch (const base::IoError& error) {
      FUZZ_CHECK(error.code() == library_test::EndOfFile, error.what());
      partial = true;
    }
    FUZZ_CHECK(partial == (file.size() % RecordSize != 0), "a partial record not reported");
    std::vector<RecordBytes> expected = library_test::recordsOf(file);
    for (RecordBytes& record : expected) record = stored(record);
    FUZZ_CHECK(listed == expected, "the listing is not the file's records");
  }

  fuzz::FuzzInput& input_;
  MemoryFileSystem files_;
  library::SongFile songs_{files_, Name};
  std::unique_ptr<platform::File> held_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  SongFileCase(input).run();
  return 0;
}
