// The music library on 100,000 small tagged MP3 files: the first scan into a new index, the
// rescan with nothing changed, the search per keystroke, and the memory the tracks take. The
// files are made once, in a folder `corvane-library-bench` of the current one, and kept.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "music_library/folder_scan.h"
#include "music_library/library_index.h"
#include "music_library/rescan.h"
#include "music_library/track_table.h"

namespace {

constexpr int TrackCount = 100000;
const std::filesystem::path Folder = "corvane-library-bench";

// One frame of MPEG-1 layer III silence (128 kbit/s, 44.1 kHz: 417 bytes).
std::string silentFrame() {
  std::string frame(417, '\0');
  frame[0] = '\xFF';
  frame[1] = '\xFB';
  frame[2] = '\x90';
  frame[3] = '\x64';
  return frame;
}

std::string syncSafe(std::size_t n) {
  return {static_cast<char>((n >> 21) & 0x7F), static_cast<char>((n >> 14) & 0x7F),
          static_cast<char>((n >> 7) & 0x7F), static_cast<char>(n & 0x7F)};
}

std::string textFrame(const char* id, const std::string& text) {
  const std::string data = '\x03' + text;
  return std::string(id) + syncSafe(data.size()) + std::string(2, '\0') + data;
}

// An ID3v2.4 tag with an artist, a title and an album, and a few frames of silence.
std::string taggedTrack(int n) {
  const std::string frames = textFrame("TPE1", "Artist " + std::to_string(n % 997)) +
                             textFrame("TIT2", "Title number " + std::to_string(n)) +
                             textFrame("TALB", "Album " + std::to_string(n % 5000));
  std::string audio;
  for (int i = 0; i < 4; ++i) audio += silentFrame();
  return "ID3\x04" + std::string(2, '\0') + syncSafe(frames.size()) + frames + audio;
}

void makeTracks() {
  if (std::filesystem::exists(Folder / "done")) return;
  for (int n = 0; n < TrackCount; ++n) {
    const std::filesystem::path sub = Folder / "music" / std::to_string(n / 500);
    if (n % 500 == 0) std::filesystem::create_directories(sub);
    std::ofstream(sub / ("track " + std::to_string(n) + ".mp3"), std::ios::binary)
        << taggedTrack(n);
  }
  std::ofstream(Folder / "done") << "";
}

std::vector<music_library::Track> scanInto(const std::string& index) {
  const std::atomic<bool> stop = false;
  music_library::LibraryIndex library(index, [](const std::string&) {});
  const std::vector<music_library::Track> indexed = library.Tracks();
  const std::vector<std::string> folders = {(Folder / "music").string()};
  music_library::Rescanned rescanned =
      music_library::Rescan(indexed, folders,
                            music_library::ScanFolders(
                                folders, [](const std::string&) {}, stop),
                            stop);
  library.Update(rescanned.read, rescanned.gone);
  return std::move(rescanned.tracks);
}

void BM_FirstScan(benchmark::State& state) {
  makeTracks();
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove((Folder / "first.sqlite").string());
    std::filesystem::remove((Folder / "first.sqlite-wal").string());
    state.ResumeTiming();
    benchmark::DoNotOptimize(scanInto((Folder / "first.sqlite").string()));
  }
}
BENCHMARK(BM_FirstScan)->Unit(benchmark::kSecond)->Iterations(1);

void BM_RescanNothingChanged(benchmark::State& state) {
  makeTracks();
  const std::string index = (Folder / "rescan.sqlite").string();
  scanInto(index);
  for (auto _ : state) benchmark::DoNotOptimize(scanInto(index));
}
BENCHMARK(BM_RescanNothingChanged)->Unit(benchmark::kMillisecond)->Iterations(3);

// Each keystroke of "title number 4711" typed and then taken back, over every track.
void BM_SearchPerKeystroke(benchmark::State& state) {
  makeTracks();
  music_library::TrackTable table;
  table.SetTracks(music_library::TableRows(scanInto((Folder / "rescan.sqlite").string())));
  const std::string typed = "title number 4711";
  std::vector<std::string> keystrokes;
  for (std::size_t n = 1; n <= typed.size(); ++n) keystrokes.push_back(typed.substr(0, n));
  for (std::size_t n = typed.size(); n-- > 0;) keystrokes.push_back(typed.substr(0, n));
  std::size_t at = 0;
  for (auto _ : state) {
    table.Search(keystrokes[at]);
    benchmark::DoNotOptimize(table.size());
    at = (at + 1) % keystrokes.size();
  }
}
BENCHMARK(BM_SearchPerKeystroke)->Unit(benchmark::kMillisecond);

// The heap the table of every track holds, in MB, beside the tracks as the scan gives them.
void BM_TableMemory(benchmark::State& state) {
  makeTracks();
  for (auto _ : state) {
    ::malloc_trim(0);
    const std::size_t before = ::mallinfo2().uordblks;
    std::vector<music_library::Track> tracks = scanInto((Folder / "rescan.sqlite").string());
    const std::size_t scanned = ::mallinfo2().uordblks;
    music_library::TableRows rows(tracks);
    tracks = std::vector<music_library::Track>();
    music_library::TrackTable table;
    table.SetTracks(std::move(rows));
    const std::size_t tabled = ::mallinfo2().uordblks;
    state.counters["tracks_MB"] = static_cast<double>(scanned - before) / (1 << 20);
    state.counters["table_MB"] = static_cast<double>(tabled - before) / (1 << 20);
  }
}
BENCHMARK(BM_TableMemory)->Iterations(1);

// What the window's thread does when the scan hands the tracks over, made ready on its own
// thread.
void BM_SetTracks(benchmark::State& state) {
  makeTracks();
  const music_library::TableRows rows =
      music_library::TableRows(scanInto((Folder / "rescan.sqlite").string()));
  std::vector<music_library::TrackTable> tables(3);  // gone after the timing
  std::size_t at = 0;
  for (auto _ : state) {
    state.PauseTiming();
    music_library::TableRows copy = rows;
    state.ResumeTiming();
    tables[at++ % tables.size()].SetTracks(std::move(copy));
  }
}
BENCHMARK(BM_SetTracks)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SortByTitle(benchmark::State& state) {
  makeTracks();
  music_library::TrackTable table;
  table.SetTracks(music_library::TableRows(scanInto((Folder / "rescan.sqlite").string())));
  for (auto _ : state) table.SortBy(music_library::Column::Title);
}
BENCHMARK(BM_SortByTitle)->Unit(benchmark::kMillisecond);

}  // namespace
