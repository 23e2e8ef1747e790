// The stand-in player's command line.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "sim/playlist.h"

namespace standins {

class PlayerOptionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PlayerOptions {
  int number = 1;         // the player's number in the trace, 1-based
  std::string traceFile;  // empty: no trace file
  bool traceQueries = false;
  std::optional<sim::Playlist> playlist;  // the built-in one for the number when empty
  int hangAfterMs = -1;                   // -1: no hang at a set time
  // Each time this file appears, the player takes it away and hangs; empty: never.
  std::string hangFile;
  int hangForMs = 0;
  int left = -1;  // window place on the screen; -1: by the number
  int top = -1;
  std::string pidFile;  // gets the player's process id, for stopping it by its id
};

// --number N, --trace FILE, --trace-queries, --playlist FILE, --hang-after MS, --hang-when FILE,
// --hang-for MS, --at X,Y, --pid-file FILE. Throws PlayerOptionError.
PlayerOptions parsePlayerOptions(const std::vector<std::string>& arguments);

}  // namespace standins
