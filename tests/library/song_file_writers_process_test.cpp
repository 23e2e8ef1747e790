// Writers in processes of their own on one song file of 20,000 records: two and eight at once,
// each inserting songs of its own, with and without writers killed part way, by rename and
// through the journal. No insertion that reported success is lost: once the next operation
// has finished what was cut short, the file holds the old records and every record reported
// stored, sorted and each once, besides at most those the killed writers were inserting. By
// rename, a reader meanwhile never sees less than that either. Afterwards the next insertion
// leaves no copy or journal behind.
//
// CORVANE_WRITER_ROUNDS sets the rounds each case runs (3 unless set).
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/errors.h"
#include "library/disk_song_files.h"
#include "library/record_by_record_song_file.h"
#include "library/song_file.h"
#include "library/song_samples.h"

namespace library_test {
namespace {

using library::RecordBytes;
using library::RecordSize;
using Clock = std::chrono::steady_clock;

constexpr int OldRecords = 20000;
constexpr int SongsPerWriter = 4;
// A writer is killed within this long after it reported a song stored.
constexpr int LongestKillDelayMs = 30;
// A writer that shows nothing for this long has hung.
constexpr auto Hung = std::chrono::seconds(60);

int rounds() {
  const char* text = std::getenv("CORVANE_WRITER_ROUNDS");
  return text ? std::max(1, std::atoi(text)) : 3;
}

std::string oldTitle(int index) {
  char title[32];
  std::snprintf(title, sizeof title, "Title %05d", index);
  return title;
}

// Each writer's songs lie between old titles all over the file, apart from the others'.
RecordBytes songOf(int writer, int song) {
  SongSamples samples(static_cast<std::uint32_t>(1000 * writer + song));
  const int near = static_cast<int>(samples.below(OldRecords));
  return samples.record(oldTitle(near) + " w" + std::to_string(writer) + "." +
                        std::to_string(song));
}

struct Case {
  int writers = 0;
  bool kills = false;
  bool journal = false;
};

struct Writer {
  pid_t pid = -1;
  int reports = -1;  // the read end of the writer's report pipe
  std::string pending;
  std::vector<int> stored;
  std::size_t killAfter = 0;  // reports before the kill; SongsPerWriter: never killed
  std::optional<Clock::time_point> killAt;
  bool killed = false;
};

// The writer's process: waits for the start, then inserts its songs one after the other and
// reports each stored one on `report` as its number and a line end.
[[noreturn]] void runWriter(const std::string& path, bool journal, int start, int report,
                            int writer) {
  char go = 0;
  while (::read(start, &go, 1) < 0) {
  }
  KillingFileSystem files(Never, journal ? path : std::string());
  library::SongFile songs(files, path, library::PatientLockWaitMs);
  for (int song = 0; song < SongsPerWriter; ++song) {
    try {
      songs.InsertSong(library::decodeRecord(songOf(writer, song)));
    } catch (const base::IoError& error) {
      ::dprintf(report, "error %s\n", error.what());
      ::_exit(2);
    }
    if (journal && files.refusals() == 0) ::_exit(3);
    ::dprintf(report, "%d\n", song);
  }
  ::_exit(0);
}

class WriterProcesses : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    SongSamples samples(77);
    std::vector<RecordBytes> records;
    for (int i = 0; i < OldRecords; ++i) records.push_back(samples.record(oldTitle(i)));
    old_ = fileOf(records);
    oldRecords_ = records;
  }

  void startWriters(std::mt19937& random) {
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    writers_.assign(static_cast<std::size_t>(GetParam().writers), Writer{});
    for (std::size_t w = 0; w < writers_.size(); ++w) {
      int report[2];
      ASSERT_EQ(::pipe(report), 0);
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        ::close(start[1]);
        ::close(report[0]);
        runWriter(folder_.songFile(), GetParam().journal, start[0], report[1], static_cast<int>(w));
      }
      ::close(report[1]);
      Writer& writer = writers_[w];
      writer.pid = pid;
      writer.reports = report[0];
      writer.killAfter =
          GetParam().kills && random() % 2 == 0 ? random() % SongsPerWriter : SongsPerWriter;
    }
    ::close(start[0]);
    // Closing the start pipe lets them all go at once.
    ::close(start[1]);
  }

  // Reads what a writer reported; false once it has closed its end.
  bool readReports(Writer& writer, std::mt19937& random) {
    char buffer[512];
    const ssize_t got = ::read(writer.reports, buffer, sizeof buffer);
    if (got <= 0) return false;
    writer.pending.append(buffer, static_cast<std::size_t>(got));
    for (std::size_t end; (end = writer.pending.find('\n')) != std::string::npos;) {
      const std::string line = writer.pending.substr(0, end);
      writer.pending.erase(0, end + 1);
      EXPECT_FALSE(line.starts_with("error")) << line;
      if (!line.starts_with("error")) writer.stored.push_back(std::stoi(line));
    }
    if (!writer.killAt && writer.stored.size() >= writer.killAfter &&
        writer.killAfter < SongsPerWriter) {
      writer.killAt = Clock::now() + std::chrono::milliseconds(random() % LongestKillDelayMs);
    }
    return true;
  }

  void killWritersDue() {
    for (Writer& writer : writers_) {
      if (writer.killAt && !writer.killed && Clock::now() >= *writer.killAt) {
        ::kill(writer.pid, SIGKILL);
        writer.killed = true;
      }
    }
  }

  // Follows the writers' reports until every writer has closed its end. By rename, a reader
  // looks at the file after each report.
  void followWriters(std::mt19937& random, std::size_t& looks) {
    std::size_t open = writers_.size();
    const auto until = Clock::now() + Hung;
    while (open > 0 && Clock::now() < until) {
      std::vector<pollfd> watched;
      for (const Writer& writer : writers_) {
        if (writer.reports >= 0) watched.push_back({writer.reports, POLLIN, 0});
      }
      const bool reported = ::poll(watched.data(), watched.size(), 5) > 0;
      for (const pollfd& watch : watched) {
        if (watch.revents == 0) continue;
        for (Writer& writer : writers_) {
          if (writer.reports != watch.fd || readReports(writer, random)) continue;
          ::close(writer.reports);
          writer.reports = -1;
          --open;
        }
      }
      killWritersDue();
      if (reported && !GetParam().journal) {
        expectOldAndStoredIn(readWhole(folder_.songFile()), "while the writers ran");
        ++looks;
      }
    }
    ASSERT_EQ(open, 0u) << "a writer hung";
  }

  void expectExits() {
    for (const Writer& writer : writers_) {
      int status = 0;
      ASSERT_EQ(::waitpid(writer.pid, &status, 0), writer.pid);
      if (writer.killed && WIFSIGNALED(status)) continue;
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
          << "a writer ended with status " << status;
      EXPECT_EQ(writer.stored.size(), static_cast<std::size_t>(SongsPerWriter));
    }
  }

  // The file is sorted and whole, holds every old record and every one reported stored, and
  // nothing but those and the songs of writers that were killed. Returns the records lost.
  std::size_t expectOldAndStoredIn(const Bytes& file, const std::string& when) {
    EXPECT_EQ(file.size() % RecordSize, 0u) << when << ": " << file.size() << " bytes";
    std::map<std::string, RecordBytes> songs;
    for (std::size_t w = 0; w < writers_.size(); ++w) {
      for (int song = 0; song < SongsPerWriter; ++song) {
        const RecordBytes record = songOf(static_cast<int>(w), song);
        songs.emplace(titleOfBytes(record), record);
      }
    }
    // Both lists are in title order: the old records are met one after the other.
    const std::vector<RecordBytes> records = recordsOf(file);
    std::size_t nextOld = 0;
    std::set<std::string> present;
    for (std::size_t i = 0; i < records.size(); ++i) {
      if (i > 0 && library::compareTitles(library::titleOf(records[i - 1]),
                                          library::titleOf(records[i])) >= 0) {
        ADD_FAILURE() << when << ": records " << i - 1 << " and " << i << " out of order";
        return 0;
      }
      if (nextOld < oldRecords_.size() && records[i] == oldRecords_[nextOld]) {
        ++nextOld;
        continue;
      }
      const std::string title = titleOfBytes(records[i]);
      const auto song = songs.find(title);
      if (song == songs.end() || song->second != records[i]) {
        ADD_FAILURE() << when << ": " << title << " came in";
        return 0;
      }
      present.insert(title);
    }
    EXPECT_EQ(nextOld, oldRecords_.size()) << when << ": old records lost";
    std::size_t lost = 0;
    for (std::size_t w = 0; w < writers_.size(); ++w) {
      for (const int song : writers_[w].stored) {
        lost += present.contains(titleOfBytes(songOf(static_cast<int>(w), song))) ? 0 : 1;
      }
    }
    EXPECT_EQ(lost, 0u) << when << ": songs reported stored are missing";
    return lost;
  }

  SongFolder folder_;
  Bytes old_;
  std::vector<RecordBytes> oldRecords_;
  std::vector<Writer> writers_;
};

TEST_P(WriterProcesses, NoInsertionReportedStoredIsLost) {
  const Case& c = GetParam();
  std::size_t reported = 0;
  std::size_t killed = 0;
  std::size_t lost = 0;
  std::size_t looks = 0;
  const int roundCount = rounds();
  for (int round = 0; round < roundCount; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::mt19937 random(static_cast<std::uint32_t>(round));
    writeWhole(folder_.songFile(), old_);
    startWriters(random);
    followWriters(random, looks);
    expectExits();
    posix::FileSystem files;
    library::SongFile songs(files, folder_.songFile());
    songs.EnsureExists();
    lost += expectOldAndStoredIn(readWhole(folder_.songFile()), "afterwards");
    songs.InsertSong(library::decodeRecord(SongSamples(1).record("Title 99999 last")));
    EXPECT_EQ(folder_.names(), std::vector<std::string>{"Songs.CVN"});
    for (const Writer& writer : writers_) {
      reported += writer.stored.size();
      killed += writer.killed ? 1 : 0;
    }
    if (HasFailure()) break;
  }
  std::cout << c.writers << " writers" << (c.kills ? ", kills" : "")
            << (c.journal ? ", through the journal" : ", by rename") << ": " << roundCount
            << " rounds, " << reported << " insertions reported stored, " << killed
            << " writers killed, " << looks << " looks while they ran, " << lost
            << " records lost\n";
}

INSTANTIATE_TEST_SUITE_P(Cases, WriterProcesses,
                         ::testing::Values(Case{2, false, false}, Case{8, false, false},
                                           Case{2, true, false}, Case{8, true, false},
                                           Case{2, false, true}, Case{8, false, true},
                                           Case{2, true, true}, Case{8, true, true}),
                         [](const auto& testCase) {
                           const Case& c = testCase.param;
                           return std::to_string(c.writers) + "Writers" +
                                  (c.kills ? "Killed" : "") +
                                  (c.journal ? "ThroughTheJournal" : "ByRename");
                         });

}  // namespace
}  // namespace library_test
