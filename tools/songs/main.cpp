// corvane-songs: lists the records of the song file or stores one, as the console's SAVE does.
#include <cstdint>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "base/errors.h"
#include "library/song_file.h"
#include "platform/file_system.h"
#include "posix/file_system.h"
#include "songs/song_arguments.h"

namespace {

void check(platform::SystemError error, const char* action) {
  if (error != 0) throw base::IoError(error, action);
}

// Every whole record from the start of the file; a trailing partial record is not one. A
// missing file is an error here: listing never creates it.
void listSongs(platform::FileSystem& files, const std::string& name) {
  std::unique_ptr<platform::File> file;
  check(files.openExisting(name, file), "opening the song file");
  std::uint64_t bytes = 0;
  check(file->size(bytes), "reading the size of the song file");
  for (std::uint64_t index = 0; index < bytes / library::RecordSize; ++index) {
    library::RecordBytes record{};
    std::size_t got = 0;
    check(file->read(record.data(), record.size(), got), "reading the song file");
    std::cout << songs::formatSong(library::decodeRecord(record)) << '\n';
  }
  check(file->close(), "closing the song file");
}

// As SAVE: the file is made when missing and held open while the record is inserted.
void addSong(platform::FileSystem& files, const std::string& name,
             const library::SongRecord& record) {
  library::SongFile songFile(files, name);
  const auto held = songFile.OpenOrCreate();
  songFile.InsertSong(record);
  check(held->close(), "closing the song file");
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
