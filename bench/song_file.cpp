// The song file beside SQLite, the store a peer would use, on 1,000, 100,000 and 1,000,000
// songs with the same random titles: FindSong beside SQLite's prepared lookup on a connection
// kept open and beside the same lookup on a connection opened for it, as the song file is
// opened for each operation; InsertSong beside SQLite's insert in a transaction of its own,
// beside the whole-file rewrite it is made of (a plain sequential copy of the file with one
// fsync) and beside the physical floor of any insertion, one record written and synced. Ours
// and its peers are timed in turn within each of many rounds, and the median and the spread
// of the per-round ratios are reported. The files lie in a folder made in the current one,
// which must be on the disk to be measured (not a tmpfs, where fsync costs nothing).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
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

// What an insertion that rewrites the file costs at least: read it all, write it all, one
// fsync.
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

// What any insertion that reaches the disk costs at least: the file opened, one record
// written at its end and synced, the file closed.
void appendOneRecordSynced(const std::string& path, const library::SongRecord& record) {
  const library::RecordBytes bytes = library::encodeRecord(record);
  const int file = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  check(file >= 0, "opening the floor's file");
  check(::write(file, bytes.data(), RecordSize) == static_cast<ssize_t>(RecordSize) &&
            ::fsync(file) == 0,
        "appending a record");
  ::close(file);
}

// Each paired benchmark runs this many rounds; a round times ours, its peer and, for the
// insertion, its floor one after the other, so that the machine's load weighs on all alike.
constexpr int Rounds = 31;
// A lookup round times this many lookups of each store.
constexpr std::size_t LookupsPerRound = 256;

using Clock = std::chrono::steady_clock;

double microsecondsOf(const std::function<void()>& run) {
  const auto start = Clock::now();
  run();
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// The value at fraction `at` (0 to 1) of sorted values, between neighbours.
double quantile(std::vector<double> values, double at) {
  std::sort(values.begin(), values.end());
  const double place = at * static_cast<double>(values.size() - 1);
  const auto below = static_cast<std::size_t>(place);
  const std::size_t above = std::min(below + 1, values.size() - 1);
  return values[below] + (place - static_cast<double>(below)) * (values[above] - values[below]);
}

// The median and the ends of a benchmark's rounds, as counters named `name`, `name_min` and
// `name_max`.
void reportRounds(benchmark::State& state, const std::string& name,
                  const std::vector<double>& rounds) {
  state.counters[name] = quantile(rounds, 0.5);
  state.counters[name + "_min"] = quantile(rounds, 0);
  state.counters[name + "_max"] = quantile(rounds, 1);
}

// Ours and a peer measured in turn, round after round: each side's rounds, and the per-round
// ratio ours / peer ("ratio", "opened_ratio", ...).
struct PairedRounds {
  std::vector<double> ours;
  std::vector<double> peer;

  void report(benchmark::State& state, const std::string& oursName, const std::string& peerName,
              const std::string& ratioName) const {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < ours.size(); ++i) ratios.push_back(ours[i] / peer[i]);
    reportRounds(state, oursName, ours);
    reportRounds(state, peerName, peer);
    reportRounds(state, ratioName, ratios);
  }
};

// The time of each lookup of a round, on average, made by `find`.
template <typename Find>
double lookupMicroseconds(const SongLibrary& songs, int round, std::size_t& found, Find find) {
  const std::size_t first = static_cast<std::size_t>(round) * LookupsPerRound;
  return microsecondsOf([&] {
           for (std::size_t n = first; n < first + LookupsPerRound; ++n)
             found += find(songs.probe(n)).titleLength != 0 ? 1 : 0;
         }) /
         LookupsPerRound;
}

// FindSong beside SQLite's prepared lookup on its open connection and beside the same lookup on
// a connection opened and closed for it, the same titles in the same order in each round.
void BM_FindSongBesideSqlite(benchmark::State& state) {
  const SongLibrary& songs = stores().of(state.range(0));
  bench::CountingFileSystem files;
  library::SongFile file(files, songs.songFile);
  bench::SqliteSongs database(songs.database);
  PairedRounds besideOpen;
  PairedRounds besideOpened;
  std::size_t found = 0;
  for (auto _ : state) {
    for (int round = 0; round < Rounds; ++round) {
      const double ours = lookupMicroseconds(
          songs, round, found, [&](const std::string& title) { return file.FindSong(title); });
      besideOpen.ours.push_back(ours);
      besideOpen.peer.push_back(lookupMicroseconds(
          songs, round, found, [&](const std::string& title) { return database.find(title); }));
      besideOpened.ours.push_back(ours);
      besideOpened.peer.push_back(
          lookupMicroseconds(songs, round, found, [&](const std::string& title) {
            return bench::SqliteSongs::findOnce(songs.database, title);
          }));
    }
  }
  if (found != 3 * Rounds * LookupsPerRound) state.SkipWithError("a stored song was not found");
  state.SetIterationTime(quantile(besideOpen.ours, 0.5) / 1e6);
  besideOpen.report(state, "ours_us", "sqlite_us", "ratio");
  besideOpened.report(state, "ours_us", "sqlite_opened_us", "opened_ratio");
  state.counters["records_read"] =
      static_cast<double>(files.bytesRead()) / RecordSize / (Rounds * LookupsPerRound);
}

// InsertSong of a new title beside SQLite's insert in a transaction of its own, beside the
// whole-file rewrite (a plain copy of the file with one fsync) and beside the physical floor
// (one record appended and synced): one of each per round, each store on a copy of its own
// that grows by a song a round.
void BM_InsertSongBesidePeers(benchmark::State& state) {
  const SongLibrary& songs = stores().of(state.range(0));
  bench::CountingFileSystem files;
  library::SongFile file(files, workCopy(songs.songFile, "work.CVN"));
  bench::SqliteSongs database(workCopy(songs.database, "work.sqlite"));
  const std::string rewriteCopy = stores().pathOf("rewrite.CVN");
  const std::string floorFile = workCopy(songs.songFile, "floor.CVN");
  std::vector<char> buffer(CopyBlockBytes);
  PairedRounds besideSqlite;
  PairedRounds besideRewrite;
  PairedRounds besideFloor;
  for (auto _ : state) {
    for (int round = 0; round < Rounds; ++round) {
      const library::SongRecord record = songs.freshRecord(static_cast<std::size_t>(round));
      const double ours = microsecondsOf([&] { file.InsertSong(record); });
      for (PairedRounds* rounds : {&besideSqlite, &besideRewrite, &besideFloor})
        rounds->ours.push_back(ours);
      besideSqlite.peer.push_back(microsecondsOf([&] { database.insert(record); }));
      besideRewrite.peer.push_back(
          microsecondsOf([&] { copyWithOneFsync(songs.songFile, rewriteCopy, buffer); }));
      besideFloor.peer.push_back(microsecondsOf([&] { appendOneRecordSynced(floorFile, record); }));
    }
  }
  state.SetIterationTime(quantile(besideSqlite.ours, 0.5) / 1e6);
  besideSqlite.report(state, "ours_us", "sqlite_us", "ratio");
  besideRewrite.report(state, "ours_us", "rewrite_us", "rewrite_ratio");
  besideFloor.report(state, "ours_us", "floor_us", "floor_ratio");
}

void songFileSizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgName("records")->Arg(1'000)->Arg(100'000)->Arg(1'000'000);
  // The rounds are the repetitions: one run, whatever the command line asks.
  benchmark->Iterations(1)->Repetitions(1)->UseManualTime();
}

BENCHMARK(BM_FindSongBesideSqlite)->Apply(songFileSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InsertSongBesidePeers)->Apply(songFileSizes)->Unit(benchmark::kMillisecond);

}  // namespace
