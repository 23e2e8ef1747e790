// The song file beside SQLite, the store a peer would use, on 1,000, 100,000 and 1,000,000
// songs with the same random titles: FindSong beside SQLite's prepared lookup, InsertSong
// beside SQLite's insert in a transaction of its own, and the insertion's floor, a plain
// sequential copy of the file with one fsync. The files lie in a folder made in the current
// one, which must be on the disk to be measured (not a tmpfs, where fsync costs nothing).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "counting_file_system.h"
#include "library/song_file.h"
#include "song_titles.h"
#include "sqlite_songs.h"

namespace {

using library::RecordSize;

// Each benchmark looks up, or inserts, this many different titles in turn.
constexpr std::size_t ProbeCount = 1024;
// The floor copies in blocks of this size.
constexpr std::size_t CopyBlockBytes = 1 << 20;

// The songs of one size, in both stores.
struct SongLibrary {
  std::vector<std::string> stored;  // in random order
  std::vector<std::string> fresh;   // ProbeCount titles stored in neither
  std::string songFile;
  std::string database;

  // The n-th title to look up: the first stored ones, which are a random sample of them.
  const std::string& probe(std::size_t n) const {
    return stored[n % std::min(stored.size(), ProbeCount)];
  }
  library::SongRecord freshRecord(std::size_t n) const {
    return bench::songRecord(fresh[n % fresh.size()]);
  }
};

void writeSongFile(const std::string& path, const std::vector<library::SongRecord>& sorted) {
  std::ofstream out(path, std::ios::binary);
  for (const library::SongRecord& record : sorted) {
    const library::RecordBytes bytes = library::encodeRecord(record);
    out.write(reinterpret_cast<const char*>(bytes.data()), RecordSize);
  }
  if (!out.flush()) throw std::runtime_error("writing " + path);
}

void check(bool done, const char* action) {
  if (!done) throw std::runtime_error(action);
}

// Writes the file's bytes to the disk, so that no later fsync pays for them.
void syncToDisk(const std::string& path) {
  const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  check(file >= 0 && ::fsync(file) == 0, "syncing a store");
  ::close(file);
}

// A folder of its own in the current one, holding both stores of every size, made once. The
// benchmarks work in it, as the program works in its folder: every store is named by a
// relative name, and no lookup walks a long path.
class SongStores {
 public:
  SongStores() : home_(std::filesystem::current_path()) {
    std::string pattern = (home_ / "song_stores_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no folder for the stores");
    folder_ = pattern;
    std::filesystem::current_path(folder_);
  }
  SongStores(const SongStores&) = delete;
  SongStores& operator=(const SongStores&) = delete;
  ~SongStores() {
    std::filesystem::current_path(home_);
    std::filesystem::remove_all(folder_);
  }

  const SongLibrary& of(std::int64_t count) {
    auto found = libraries_.find(count);
    if (found == libraries_.end()) found = libraries_.emplace(count, build(count)).first;
    return found->second;
  }

  // The name of a file in the folder, relative to it.
  std::string pathOf(const std::string& name) const { return name; }

 private:
  SongLibrary build(std::int64_t count) const {
    const auto size = static_cast<std::size_t>(count);
    SongLibrary songs;
    songs.stored = bench::uniqueTitles(size + ProbeCount, static_cast<std::uint64_t>(count));
    songs.fresh.assign(songs.stored.begin() + count, songs.stored.end());
    songs.stored.resize(size);
    std::vector<library::SongRecord> sorted;
    sorted.reserve(size);
    for (const std::string& title : songs.stored) sorted.push_back(bench::songRecord(title));
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
      return library::compareTitles(a.titleText(), b.titleText()) < 0;
    });
    const std::string name = "songs_" + std::to_string(count);
    songs.songFile = pathOf(name + ".CVN");
    writeSongFile(songs.songFile, sorted);
    songs.database = pathOf(name + ".sqlite");
    bench::SqliteSongs(songs.database).insertAll(sorted);
    syncToDisk(songs.songFile);
    syncToDisk(songs.database);
    return songs;
  }

  std::filesystem::path home_;
  std::filesystem::path folder_;
  std::map<std::int64_t, SongLibrary> libraries_;
};

SongStores& stores() {
  static SongStores made;
  return made;
}

// A fresh copy of a store's file to insert into, on the disk.
std::string workCopy(const std::string& original, const std::string& name) {
  const std::string path = stores().pathOf(name);
  std::filesystem::copy_file(original, path, std::filesystem::copy_options::overwrite_existing);
  syncToDisk(path);
  return path;
}

// The floor of an insertion that rewrites the file: read it all, write it all, one fsync.
void copyWithOneFsync(const std::string& from, const std::string& to, std::vector<char>& buffer) {
  const int source = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  const int target = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  check(source >= 0 && target >= 0, "opening the copy");
  for (ssize_t got; (got = ::read(source, buffer.data(), buffer.size())) != 0;) {
    check(got > 0 && ::write(target, buffer.data(), static_cast<std::size_t>(got)) == got,
          "copying");
  }
  check(::fsync(target) == 0, "fsync");
  ::close(source);
  ::close(target);
}

void reportCounts(benchmark::State& state, const bench::CountingFileSystem& files) {
  state.counters["records_read"] = benchmark::Counter(
      static_cast<double>(files.bytesRead()) / RecordSize, benchmark::Counter::kAvgIterations);
  state.counters["bytes_written"] = benchmark::Counter(static_cast<double>(files.bytesWritten()),
                                                       benchmark::Counter::kAvgIterations);
}

void BM_FindSong(benchmark::State& state) {
  const SongLibrary& songs = stores().of(state.range(0));
  bench::CountingFileSystem files;
  library::SongFile file(files, songs.songFile);
  std::size_t next = 0;
  for (auto _ : state) {
    if (file.FindSong(songs.probe(next++)).titleLength == 0) {
      state.SkipWithError("a stored song was not found");
      break;
    }
  }
  reportCounts(state, files);
}

void BM_SqliteLookup(benchmark::State& state) {
  const SongLibrary& songs = stores().of(state.range(0));
  bench::SqliteSongs database(songs.database);
  std::size_t next = 0;
  for (auto _ : state) {
    if (database.find(songs.probe(next++)).titleLength == 0) {
      state.SkipWithError("a stored song was not found");
      break;
    }
  }
}

void BM_InsertSong(benchmark::State& state) {
  const SongLibrary& songs = stores().of(state.range(0));
  bench::CountingFileSystem files;
  library::SongFile file(files, workCopy(songs.songFile, "work.CVN"));
  std::size_t next = 0;
  for (auto _ : state) file.InsertSong(songs.freshRecord(next++));
  reportCounts(state, files);
}

void BM_SqliteInsert(benchmark::State& state) {
  const SongLibrary& songs = stores().of(state.range(0));
  bench::SqliteSongs database(workCopy(songs.database, "work.sqlite"));
  std::size_t next = 0;
  for (auto _ : state) database.insert(songs.freshRecord(next++));
}

void BM_CopyFloor(benchmark::State& state) {
  const SongLibrary& songs = stores().of(state.range(0));
  const std::string copy = stores().pathOf("floor.CVN");
  std::vector<char> buffer(CopyBlockBytes);
  for (auto _ : state) copyWithOneFsync(songs.songFile, copy, buffer);
}

void songFileSizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgName("records")->Arg(1'000)->Arg(100'000)->Arg(1'000'000)->UseRealTime();
}

BENCHMARK(BM_FindSong)->Apply(songFileSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqliteLookup)->Apply(songFileSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InsertSong)->Apply(songFileSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteInsert)->Apply(songFileSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyFloor)->Apply(songFileSizes)->Unit(benchmark::kMillisecond);

}  // namespace
