// corvane-songs: lists the records of the song file or stores one, as the console's SAVE does,
// and finds the tempo of track files, to be stored under the songs' keys.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <iomanip>
#include <iostream>
#include <locale>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "analysis/analysis_child.h"
#include "analysis/cached_analysis.h"
#include "analysis/tempo_fit.h"
#include "base/errors.h"
#include "library/checked_file.h"
#include "library/song_file.h"
#include "music_library/song_key.h"
#include "music_library/track_tags.h"
#include "platform/file_system.h"
#include "posix/file_system.h"
#include "songs/song_arguments.h"
#include "tempo/bpm_values.h"

namespace {

// The song file as the tool uses it: waiting patiently for other programs, and saying on the
// standard error stream which journals it passed over.
library::SongFile songFileOf(platform::FileSystem& files, const std::string& name) {
  return library::SongFile(files, name, library::PatientLockWaitMs, [](const std::string& text) {
    std::cerr << "corvane-songs: " << text << '\n';
  });
}

// Every whole record from the start of the file, the file opened for reading only; a partial
// record at the end is then reported. A missing file is an error here: listing never creates
// it.
void listSongs(platform::FileSystem& files, const std::string& name) {
  songFileOf(files, name).ListSongs([](const library::SongRecord& record) {
    std::cout << songs::formatSong(record) << '\n';
  });
}

// As SAVE: the file is made when missing and held open while the record is inserted.
void addSong(platform::FileSystem& files, const std::string& name,
             const library::SongRecord& record) {
  library::SongFile songFile = songFileOf(files, name);
  const auto held = songFile.OpenOrCreate();
  songFile.InsertSong(record);
  library::check(files, held->close(), "close", files.fullName(name));
}

// The song key the console gives the track while an mpv player plays it, and the tempo stored
// under it unless a record is there already, which wins as it does in the console.
std::string storeTempo(platform::FileSystem& files, const std::string& name,
                       const std::string& track, float bpm) {
  const std::string key = music_library::SongKey(music_library::ReadTags(track));
  library::SongFile songFile = songFileOf(files, name);
  const auto held = songFile.OpenOrCreate();
  library::SongRecord record = songFile.FindSong(key);
  const bool stored = record.titleLength != 0;
  if (!stored) {
    record.setTitle(key);
    record.bpm = bpm;
    songFile.InsertSong(record);
  }
  library::check(files, held->close(), "close", files.fullName(name));
  return (stored ? "kept: " : "stored: ") + songs::formatSong(record);
}

// Seconds with three decimals, '.' before them.
std::string secondsText(double seconds) {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << std::fixed << std::setprecision(3) << seconds;
  return text.str();
}

// How many tracks are analysed at once: one a core, leaving one core to the rest of the machine.
std::size_t analysesAtOnce(std::size_t tracks) {
  const unsigned cores = std::thread::hardware_concurrency();
  return std::clamp<std::size_t>(cores > 1 ? cores - 1 : 1, 1, tracks);
}

// Each track's tempo found once (the console's tempo cache keeps it), each in a child process,
// several at once; `take` gets them in the order of the tracks, as they come.
void analyseInOrder(
    const std::vector<std::string>& tracks,
    const std::function<void(const std::string&, const analysis::Analysis&)>& take) {
  const analysis::TempoCache cache(analysis::TempoCache::DefaultFile(), std::cerr);
  const analysis::ChildOptions child{analysis::AnalysisProgram()};
  const analysis::Analyser analyser = [&child](const std::string& path,
                                               const std::stop_token& stop) {
    return analysis::AnalyseInChild(path, child, stop);
  };
  std::vector<std::optional<analysis::Analysis>> found(tracks.size());
  std::mutex mutex;
  std::condition_variable ready;
  std::atomic<std::size_t> next = 0;
  std::vector<std::jthread> workers;
  for (std::size_t i = 0; i < analysesAtOnce(tracks.size()); ++i) {
    workers.emplace_back([&] {
      for (std::size_t track; (track = next++) < tracks.size();) {
        analysis::Analysis analysis = analysis::AnalysedOnce(tracks[track], cache, analyser);
        const std::scoped_lock lock(mutex);
        found[track] = std::move(analysis);
        ready.notify_all();
      }
    });
  }
  for (std::size_t track = 0; track < tracks.size(); ++track) {
    std::unique_lock lock(mutex);
    ready.wait(lock, [&] { return found[track].has_value(); });
    const analysis::Analysis analysis = std::move(*found[track]);
    lock.unlock();
    take(tracks[track], analysis);
  }
}

// Each track's tempo shown as the console shows a detected tempo; the number of tracks without
// one.
int analyseTracks(platform::FileSystem& files, const songs::Command& command) {
  int without = 0;
  analyseInOrder(command.tracks, [&](const std::string& track, const analysis::Analysis& found) {
    if (!found.bpm) {
      std::cout << track << "  no tempo: " << found.failure << '\n';
      ++without;
      return;
    }
    const analysis::TempoRange range{command.tempoRange.lowest, command.tempoRange.highest};
    const float bpm = tempo::EnteredBpm(analysis::FoldedTempo(*found.bpm, range));
    std::cout << track << "  BPM " << tempo::BpmText(bpm, '.');
    if (command.store) std::cout << "  " << storeTempo(files, command.file, track, bpm);
    std::cout << '\n';
    for (std::size_t i = 0; i < found.sections.size(); ++i) {
      // Each section at the level the first is shown at.
      const double sectionBpm = found.sections[i].bpm * bpm / *found.bpm;
      std::cout << track << "  section " << i + 1 << " from "
                << secondsText(found.sections[i].startS) << " s  BPM "
                << tempo::BpmText(tempo::EnteredBpm(sectionBpm), '.') << '\n';
    }
    std::cout << std::flush;
  });
  return without;
}

// A song file whose name leaves no room for its journal's and copies' names would fail at the
// first of them, under their names: it is refused by the name given.
void checkNameRoom(const std::string& file) {
  const std::filesystem::path path(file);
  const std::string name = path.filename().string();
  const std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
  const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  if (longest <= 0 || name.size() + library::DerivedNameRoom <= static_cast<std::size_t>(longest)) {
    return;
  }
  throw songs::UsageError(
      "the song file's name \"" + name + "\" is " + std::to_string(name.size()) +
      " characters long: its journal and copies "
      "are named after it with up to " +
      std::to_string(library::DerivedNameRoom) + " characters more, and names in " + folder +
      " hold at most " + std::to_string(longest));
}

}  // namespace

int main(int argc, char* argv[]) {
  songs::Command command;
  try {
    command = songs::parseArguments(std::vector<std::string>(argv + 1, argv + argc));
    const bool usesSongFile = command.action == songs::Action::List ||
                              command.action == songs::Action::Add || command.store;
    if (usesSongFile) checkNameRoom(command.file);
  } catch (const songs::UsageError& error) {
    std::cerr << "corvane-songs: " << error.what() << '\n' << songs::usage();
    return 2;
  }
  posix::FileSystem files;
  try {
    switch (command.action) {
      case songs::Action::Help: std::cout << songs::usage(); break;
      case songs::Action::List: listSongs(files, command.file); break;
      case songs::Action::Add: addSong(files, command.file, command.record); break;
      case songs::Action::Analyse:
        if (analyseTracks(files, command) != 0) return 1;
        break;
    }
  } catch (const base::IoError& error) {
    std::cerr << "corvane-songs: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
