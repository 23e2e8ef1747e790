// Song writers in processes of their own under Wine.
#include "song_writers.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "base/errors.h"
#include "check.h"
#include "library/song_file.h"
#include "programs.h"
#include "support/files/whole_file.h"
#include "win32/file_system.h"

namespace {

// A bare name, so this process and its writers must share a working directory; they do, since
// startProgram passes no directory of its own.
constexpr const char* SongFile = "writers.CVN";
// Also the modulus in songOf, so that a song always lands next to a title that exists.
constexpr int OldRecords = 20000;
// Doubles as the value of killAfter that means no kill is planned.
constexpr int SongsPerWriter = 3;
// A writer is killed within this long after it reported a song stored.
constexpr DWORD LongestKillDelayMs = 40;
// Writers that show nothing for this long have hung.
constexpr ULONGLONG HungMs = 60000;

using Bytes = std::vector<std::uint8_t>;

std::string oldTitle(int index) {
  // Five padded digits make text order equal number order: "Title 00999" comes before "Title
  // 01000".
  char title[32];
  std::snprintf(title, sizeof title, "Title %05d", index);
  return title;
}

// Each writer's songs lie between old titles all over the file, apart from the others'.
library::RecordBytes songOf(int writer, int song) {
  library::SongRecord record;
  // Writer 1, song 2 gives (7919 + 209458) % 20000 = 17377, so the title is "Title 17377 w1.2".
  // The result depends on the two numbers alone: the writer process and expectOldAndStored each
  // build the same record without exchanging it.
  record.setTitle(oldTitle((writer * 7919 + song * 104729) % OldRecords) + " w" +
                  std::to_string(writer) + "." + std::to_string(song));
  record.bpm = static_cast<float>(100 + writer);
  record.cue = song;
  return library::encodeRecord(record);
}

// Built in ascending title order, so writeRecords can lay them down unsorted and
// expectOldAndStored can match them with a single cursor.
std::vector<library::RecordBytes> oldRecords() {
  std::vector<library::RecordBytes> records;
  for (int i = 0; i < OldRecords; ++i) {
    library::SongRecord record;
    record.setTitle(oldTitle(i));
    record.length = i;
    records.push_back(library::encodeRecord(record));
  }
  return records;
}

void writeRecords(const std::string& path, const std::vector<library::RecordBytes>& records) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const auto& record : records) {
    out.write(reinterpret_cast<const char*>(record.data()), library::RecordSize);
  }
}

// The temporary stream is closed at the end of the statement, so each line has left the process
// before the next insertion starts, and a later kill cannot take it back.
void report(const std::string& path, const std::string& line) {
  std::ofstream(path, std::ios::app) << line << "\n";
}

// What the parent knows of one writer. The process handle is open until writersRound closes it,
// and killAt stays 0 until a kill is scheduled.
struct Writer {
  HANDLE process = nullptr;
  std::string report;
  bool ready = false;
  int stored = 0;
  int killAfter = SongsPerWriter;  // SongsPerWriter: never killed
  ULONGLONG killAt = 0;
  bool killed = false;
  bool ended = false;
};

// Reads what the writer reported so far.
void readReport(Writer& writer) {
  // The report is read from its start each time, so a line caught half written is counted on a
  // later pass. A report not yet created yields no lines.
  std::ifstream in(writer.report);
  int stored = 0;
  for (std::string line; std::getline(in, line);) {
    if (line == "ready") writer.ready = true;
    if (line == "stored") ++stored;
    if (line.rfind("error", 0) == 0) winetest::fail(__FILE__, __LINE__, line);
  }
  writer.stored = std::max(writer.stored, stored);
}

HANDLE startWriter(const std::string& self, int number, const std::string& reportFile) {
  // The order must match the argv indexes in runSongWriter: file 2, writer 3, songs 4, report 5.
  // Nothing here is quoted, so no argument may contain a space.
  return startProgram(self, std::string(SongWriterOption) + " " + SongFile + " " +
                                std::to_string(number) + " " + std::to_string(SongsPerWriter) +
                                " " + reportFile);
}

// Until every writer has ended: kills the ones due, reads their reports.
void followWriters(std::vector<Writer>& writers, std::mt19937& random) {
  const ULONGLONG until = GetTickCount64() + HungMs;
  for (bool running = true; running && GetTickCount64() < until;) {
    running = false;
    for (Writer& writer : writers) {
      if (writer.ended) continue;
      readReport(writer);
      // With killAfter 0 this holds on the first pass, before any song is reported. With 2, the
      // kill falls due 0 to 39 ms after the second report is seen, around the third insertion.
      if (writer.killAfter < SongsPerWriter && writer.stored >= writer.killAfter &&
          writer.killAt == 0) {
        writer.killAt = GetTickCount64() + random() % LongestKillDelayMs;
      }
      if (writer.killAt != 0 && !writer.killed && GetTickCount64() >= writer.killAt) {
        // Set only when the call succeeds; otherwise the writer is still held to exit code 0 and a
        // full count of songs.
        writer.killed = TerminateProcess(writer.process, 9) != 0;
      }
      writer.ended = WaitForSingleObject(writer.process, 0) == WAIT_OBJECT_0;
      // Lines appended between the read above and the end of the process would otherwise be
      // missed.
      if (writer.ended) readReport(writer);
      running = running || !writer.ended;
    }
    Sleep(2);
  }
  // Running out of time shows up here, as a writer that has not ended.
  for (const Writer& writer : writers) WT_CHECK(writer.ended);
}

// The file holds the old records in order, every song reported stored and nothing else but
// songs of writers killed part way. Returns the songs lost.
int expectOldAndStored(const Bytes& file, const std::vector<library::RecordBytes>& old,
                       const std::vector<Writer>& writers) {
  WT_CHECK_EQ(file.size() % library::RecordSize, 0u);
  std::vector<library::RecordBytes> records(file.size() / library::RecordSize);
  for (std::size_t i = 0; i < records.size(); ++i) {
    std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(i * library::RecordSize),
                library::RecordSize, records[i].begin());
  }
  std::size_t nextOld = 0;
  std::vector<library::RecordBytes> songs;
  for (std::size_t i = 0; i < records.size(); ++i) {
    // Titles must rise strictly, so a song inserted twice fails as well as a misplaced one.
    if (i > 0 && library::compareTitles(library::titleOf(records[i - 1]),
                                        library::titleOf(records[i])) >= 0) {
      winetest::fail(__FILE__, __LINE__, "records out of order at " + std::to_string(i));
      return 0;
    }
    // A lost or altered old record stops this cursor for good, and the count after the loop then
    // falls short.
    if (nextOld < old.size() && records[i] == old[nextOld]) {
      ++nextOld;
    } else {
      songs.push_back(records[i]);
    }
  }
  WT_CHECK_EQ(nextOld, old.size());
  int lost = 0;
  std::size_t known = 0;
  for (std::size_t w = 0; w < writers.size(); ++w) {
    for (int song = 0; song < SongsPerWriter; ++song) {
      const bool present =
          std::find(songs.begin(), songs.end(), songOf(static_cast<int>(w), song)) != songs.end();
      known += present ? 1 : 0;
      // Only songs below the reported count must be present. With stored at 1, song 1 may be there
      // or not, as a kill can fall between the insertion and its report.
      if (song < writers[w].stored && !present) ++lost;
    }
  }
  // A record that is neither old nor one of the writers' songs makes songs larger than known.
  WT_CHECK_EQ(known, songs.size());
  WT_CHECK_EQ(lost, 0);
  return lost;
}

// One round: the writers start while this process holds the writers' lock, and all go once
// each has shown it is ready.
void writersRound(const std::string& self, int count, bool kills, int round, int& stored,
                  int& killed, int& lost) {
  const std::vector<library::RecordBytes> old = oldRecords();
  writeRecords(SongFile, old);
  win32::FileSystem files;
  std::unique_ptr<platform::File> lock;
  WT_CHECK_EQ(files.openExisting(SongFile, lock), 0u);
  WT_CHECK_EQ(lock->lockForWriting(0), 0u);
  // Seeded by the round, so the choice of writers to kill repeats from run to run, though the
  // timing does not.
  std::mt19937 random(static_cast<std::uint32_t>(round));
  std::vector<Writer> writers(static_cast<std::size_t>(count));
  for (int w = 0; w < count; ++w) {
    Writer& writer = writers[static_cast<std::size_t>(w)];
    writer.report = "writer-" + std::to_string(w) + ".txt";
    // A report left from an earlier run would already say "ready" and "stored".
    DeleteFileA(writer.report.c_str());
    // About half the writers are picked, to be killed after 0, 1 or 2 songs.
    writer.killAfter =
        kills && random() % 2 == 0 ? static_cast<int>(random() % SongsPerWriter) : SongsPerWriter;
    writer.process = startWriter(self, w, writer.report);
    WT_CHECK(writer.process != nullptr);
    if (!writer.process) return;
  }
  const ULONGLONG until = GetTickCount64() + HungMs;
  for (Writer& writer : writers) {
    while (!writer.ready && GetTickCount64() < until) {
      Sleep(2);
      readReport(writer);
    }
  }
  // Closing gives up the lock and lets the waiting writers go.
  WT_CHECK_EQ(lock->close(), 0u);
  followWriters(writers, random);
  for (const Writer& writer : writers) {
    DWORD code = 0;
    GetExitCodeProcess(writer.process, &code);
    if (!writer.killed) {
      WT_CHECK_EQ(code, 0u);
      WT_CHECK_EQ(writer.stored, SongsPerWriter);
    }
    stored += writer.stored;
    killed += writer.killed ? 1 : 0;
    CloseHandle(writer.process);
    DeleteFileA(writer.report.c_str());
  }
  library::SongFile songs(files, SongFile);
  songs.EnsureExists();
  lost += expectOldAndStored(files_test::readWhole(SongFile), old, writers);
  library::SongRecord last;
  // Sorts after the highest old title, "Title 19999". It is inserted only after the check above,
  // which would count it as a stranger.
  last.setTitle("Title 99999 last");
  songs.InsertSong(last);
  std::vector<std::string> leftOver;
  // The trailing dot keeps the song file itself out of the match.
  WT_CHECK_EQ(files.namesStartingWith(std::string(SongFile) + ".", leftOver), 0u);
  WT_CHECK(leftOver.empty());
  WT_CHECK_EQ(files.remove(SongFile), 0u);
}

}  // namespace

int runSongWriter(int argc, char** argv) {
  if (argc < 6) return 3;
  const std::string reportFile = argv[5];
  win32::FileSystem files;
  library::SongFile songs(files, argv[2], library::PatientLockWaitMs);
  // Must come before the first insertion: the parent keeps the file locked until every writer has
  // reported this.
  report(reportFile, "ready");
  const int writer = std::atoi(argv[3]);
  for (int song = 0; song < std::atoi(argv[4]); ++song) {
    try {
      songs.InsertSong(library::decodeRecord(songOf(writer, song)));
    } catch (const base::IoError& error) {
      report(reportFile, std::string("error ") + error.what());
      return 2;
    }
    report(reportFile, "stored");
  }
  return 0;
}

void songWriterProcesses(const std::string& self) {
  const struct {
    int writers;
    bool kills;
  } cases[] = {{2, false}, {8, false}, {2, true}, {8, true}};
  const char* roundsText = std::getenv("CORVANE_WRITER_ROUNDS");
  // Text that is not a number reads as 0 and still gives one round.
  const int rounds = roundsText ? std::max(1, std::atoi(roundsText)) : 1;
  for (const auto& c : cases) {
    int stored = 0;
    int killed = 0;
    int lost = 0;
    // Taken per case, so a failure in one case ends its own rounds but not the cases after it.
    const int failuresBefore = winetest::failures();
    for (int round = 0; round < rounds && winetest::failures() == failuresBefore; ++round) {
      writersRound(self, c.writers, c.kills, round, stored, killed, lost);
    }
    std::printf(
        "%d writers%s: %d rounds, %d insertions reported stored, "
        "%d writers killed, %d records lost\n",
        c.writers, c.kills ? ", kills" : "", rounds, stored, killed, lost);
    std::fflush(stdout);
  }
}
