// Song file lookups and insertions on files of 1,000 to 1,000,000 records, at the front, in
// the middle and at the end, on real files; counts the records read and bytes written.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "library/song_file.h"
#include "posix/file_system.h"
#include "support/files/forwarding_file_system.h"

namespace {

using library::RecordSize;

// Counts what goes through the real file system.
class CountingFileSystem final : public files_test::ForwardingFileSystem {
 public:
  CountingFileSystem() : ForwardingFileSystem(real_) {}

  std::uint64_t bytesRead = 0;
  std::uint64_t bytesWritten = 0;

 private:
  void moved(std::size_t read, std::size_t written) override {
    bytesRead += read;
    bytesWritten += written;
  }

  posix::FileSystem real_;
};

std::string titleAt(std::int64_t index) {
  char title[32];
  std::snprintf(title, sizeof title, "Title %07lld", static_cast<long long>(index));
  return title;
}

// A folder of its own holding one sorted song file per size, made once.
class SongFiles {
 public:
  SongFiles() {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/songs_bench_XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) folder_ = pattern;
  }
  SongFiles(const SongFiles&) = delete;
  SongFiles& operator=(const SongFiles&) = delete;
  ~SongFiles() { std::filesystem::remove_all(folder_); }

  // The file of `count` records, titled "Title 0000000" on.
  const std::string& original(std::int64_t count) {
    auto found = originals_.find(count);
    if (found != originals_.end()) return found->second;
    const std::string path = folder_ + "/original_" + std::to_string(count);
    std::ofstream out(path, std::ios::binary);
    for (std::int64_t i = 0; i < count; ++i) {
      library::SongRecord record;
      record.setTitle(titleAt(i));
      record.bpm = 120.0f;
      const library::RecordBytes bytes = library::encodeRecord(record);
      out.write(reinterpret_cast<const char*>(bytes.data()), RecordSize);
    }
    return originals_.emplace(count, path).first->second;
  }

  // A fresh copy of that file to work on.
  std::string workCopy(std::int64_t count) {
    const std::string path = folder_ + "/Songs.CVN";
    std::filesystem::copy_file(original(count), path,
                               std::filesystem::copy_options::overwrite_existing);
    return path;
  }

 private:
  std::string folder_;
  std::map<std::int64_t, std::string> originals_;
};

SongFiles& songFiles() {
  static SongFiles files;
  return files;
}

enum Place { Front, Middle, End };

void reportCounts(benchmark::State& state, const CountingFileSystem& files) {
  state.counters["records_read"] = benchmark::Counter(
      static_cast<double>(files.bytesRead) / RecordSize, benchmark::Counter::kAvgIterations);
  state.counters["bytes_written"] = benchmark::Counter(static_cast<double>(files.bytesWritten),
                                                       benchmark::Counter::kAvgIterations);
}

void BM_FindSong(benchmark::State& state) {
  const std::int64_t count = state.range(0);
  const auto place = static_cast<Place>(state.range(1));
  CountingFileSystem files;
  library::SongFile songs(files, songFiles().workCopy(count));
  // The exact middle is the first record the search reads; the one after it takes a whole
  // search.
  const std::int64_t index = place == Front ? 0 : place == Middle ? count / 2 + 1 : count - 1;
  const std::string key = titleAt(index);
  for (auto _ : state) {
    const library::SongRecord found = songs.FindSong(key);
    benchmark::DoNotOptimize(found);
    if (found.titleLength == 0) state.SkipWithError("stored song not found");
  }
  reportCounts(state, files);
}

void BM_InsertSong(benchmark::State& state) {
  const std::int64_t count = state.range(0);
  const auto place = static_cast<Place>(state.range(1));
  CountingFileSystem files;
  library::SongFile songs(files, songFiles().workCopy(count));
  // Each insertion adds a new title next to the place: before all titles, after the middle
  // one, after all of them.
  const std::string prefix = place == Front    ? "A"
                             : place == Middle ? titleAt(count / 2) + " "
                                               : "Z";
  std::int64_t serial = 0;
  for (auto _ : state) {
    library::SongRecord record;
    record.setTitle(prefix + std::to_string(serial++));
    record.bpm = 128.0f;
    songs.InsertSong(record);
  }
  reportCounts(state, files);
}

void songFileSizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgNames({"records", "place"});
  for (const std::int64_t count : {1'000, 100'000, 1'000'000}) {
    for (const Place place : {Front, Middle, End}) benchmark->Args({count, place});
  }
}

BENCHMARK(BM_FindSong)->Apply(songFileSizes);
BENCHMARK(BM_InsertSong)->Apply(songFileSizes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
