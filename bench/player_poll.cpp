// Benchmarks of the status poll: one tick of Play_Zeit on the whole console and the simulated
// studio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "playing_console.h"
#include "record/song_record.h"
#include "sim/player.h"
#include "sim/playlist.h"

namespace {

using bench::PlayingConsole;

// The song key of a simulated player's title "N. <title> - Winamp".
std::string keyOf(const sim::Song& song) {
  return " " + song.title + " ";
}

// A song file of `count` records that holds every song of both built-in playlists among
// fillers, sorted by title as the song file keeps them.
std::vector<std::uint8_t> songFileWith(int count) {
  std::vector<std::string> titles;
  for (int player : {1, 2})
    for (const sim::Song& song : sim::builtInPlaylist(player)) titles.push_back(keyOf(song));
  for (int i = 0; static_cast<int>(titles.size()) < count; ++i)
    titles.push_back("Filler " + std::to_string(100000 + i));
  std::sort(titles.begin(), titles.end());
  titles.erase(std::unique(titles.begin(), titles.end()), titles.end());
  std::vector<std::uint8_t> bytes;
  for (const std::string& title : titles) {
    library::SongRecord record;
    record.setTitle(title);
    record.bpm = 128.0f;
    record.cue = 1500;
    const library::RecordBytes encoded = library::encodeRecord(record);
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
  }
  return bytes;
}

// The steady case: times and bars change, the keys stay, no song-file access.
void BM_PollTick(benchmark::State& state) {
  PlayingConsole playing;
  for (auto _ : state) playing.pollTick();
}
BENCHMARK(BM_PollTick);

// The tick as the host runs it: the studio's clock, the timer and the repaint of what changed.
void BM_PollTickWithRepaint(benchmark::State& state) {
  PlayingConsole playing;
  for (auto _ : state) playing.console().tick(bench::TickMs);
}
BENCHMARK(BM_PollTickWithRepaint);

// Deck 1's song changes before every tick: one lookup in a song file of N records.
void BM_PollTickSongChange(benchmark::State& state) {
  console_test::ConsoleSetup setup;
  setup.songFile = songFileWith(static_cast<int>(state.range(0)));
  PlayingConsole playing(std::move(setup));
  for (auto _ : state) {
    playing.console().studio().player(1).receive(sim::player_message::Command,
                                                 sim::player_message::Next, 0);
    playing.pollTick();
  }
}
BENCHMARK(BM_PollTickSongChange)->Arg(1000)->Arg(100000);

// One player only: the search runs on every tick while Scan is visible.
void BM_PollTickSearching(benchmark::State& state) {
  console_test::ConsoleSetup setup;
  setup.studio.players = 1;
  PlayingConsole playing(std::move(setup));
  for (auto _ : state) playing.pollTick();
}
BENCHMARK(BM_PollTickSearching);

// Deck 1's player hangs: its first request gives up (on the studio's clock), the rest skip it.
void BM_PollTickHungPlayer(benchmark::State& state) {
  PlayingConsole playing;
  playing.console().studio().player(1).hang(1e15L);
  for (auto _ : state) playing.pollTick();
}
BENCHMARK(BM_PollTickHungPlayer);

}  // namespace
