// The command line of corvane-songs and the line it prints for each stored song.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "record/song_record.h"
#include "tempo/bpm_values.h"

namespace songs {

// A bad command line; the message says what is wrong.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class Action { List, Add, Analyse, Help };

struct Command {
  Action action = Action::Help;
  std::string file = library::SongFileName;
  library::SongRecord record;           // the song to store, for Add
  std::vector<std::string> tracks;      // the track files to analyse, for Analyse
  bool store = false;                   // Analyse stores each tempo found in the song file
  tempo::BpmRange tempoRange{70, 180};  // Analyse folds each tempo found into it
};

// The arguments after the program's name: [--file PATH] list | add TITLE BPM CUE_MS [LENGTH_S]
// | analyse [--store] [--tempo-range LOW-HIGH] FILE..., or --help. TITLE comes in UTF-8, the
// terminal's encoding, and is stored in Windows-1252 as the console stores its texts: at most 40
// characters, none a control character or one that Windows-1252 lacks. BPM takes '.' as its decimal
// separator whatever the locale. Throws UsageError.
Command parseArguments(const std::vector<std::string>& arguments);

std::string usage();

// "<title>" in UTF-8, in quotes so blanks show, then BPM with three decimals ('.'), cue in ms,
// length in s.
std::string formatSong(const library::SongRecord& record);

}  // namespace songs
