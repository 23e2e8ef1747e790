// corvane-songs: lists the records of the song file or stores one, as the console's SAVE does.
#include <iostream>
#include <string>
#include <vector>

#include "base/errors.h"
#include "library/checked_file.h"
#include "library/song_file.h"
#include "platform/file_system.h"
#include "posix/file_system.h"
#include "songs/song_arguments.h"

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

}  // namespace

int main(int argc, char* argv[]) {
  songs::Command command;
  try {
    command = songs::parseArguments(std::vector<std::string>(argv + 1, argv + argc));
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
    }
  } catch (const base::IoError& error) {
    std::cerr << "corvane-songs: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
