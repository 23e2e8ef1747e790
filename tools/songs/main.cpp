// corvane-songs: lists the records of the song file or stores one, as the console's SAVE does,
// and finds the tempo of track files, to be stored under the songs' keys.
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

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

// Every whole record from the start of the file, the file opened for reading only; a partial
// record at the end is then reported. A missing file is an error here: listing never creates
// it.
void listSongs(platform::FileSystem& files, const std::string& name) {
  library::SongFile(files, name, library::PatientLockWaitMs)
      .ListSongs([](const library::SongRecord& record) {
        std::cout << songs::formatSong(record) << '\n';
      });
}

// As SAVE: the file is made when missing and held open while the record is inserted.
void addSong(platform::FileSystem& files, const std::string& name,
             const library::SongRecord& record) {
  library::SongFile songFile(files, name, library::PatientLockWaitMs);
  const auto held = songFile.OpenOrCreate();
  songFile.InsertSong(record);
  library::check(files, held->close(), "close", files.fullName(name));
}

// The song key the console gives the track while an mpv player plays it, and the tempo stored
// under it unless a record is there already, which wins as it does in the console.
std::string storeTempo(platform::FileSystem& files, const std::string& name,
                       const std::string& track, float bpm) {
  const std::string key = music_library::SongKey(music_library::ReadTags(track));
  library::SongFile songFile(files, name, library::PatientLockWaitMs);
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

// Each track's tempo, found once (the console's tempo cache keeps it) and shown as the console
// shows a detected tempo; the number of tracks without one.
int analyseTracks(platform::FileSystem& files, const songs::Command& command) {
  const analysis::TempoCache cache(analysis::TempoCache::DefaultFile(), std::cerr);
  int without = 0;
  for (const std::string& track : command.tracks) {
    const analysis::Analysis found = analysis::AnalysedOnce(track, cache);
    if (!found.bpm) {
      std::cout << track << "  no tempo: " << found.failure << '\n';
      ++without;
      continue;
    }
    const float bpm = tempo::EnteredBpm(analysis::FoldedTempo(*found.bpm, {}));
    std::cout << track << "  BPM " << tempo::BpmText(bpm, '.');
    if (command.store) std::cout << "  " << storeTempo(files, command.file, track, bpm);
    std::cout << '\n';
  }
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
