// The Linux program's options: they choose and set up the studio and the size of the host's
// windows, never the console itself.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/forward.h"
#include "sim/playlist.h"

namespace sim {

// A bad option, a bad value or a playlist file that cannot be used; the message says which.
class OptionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The studio window shows each simulated player in a row of its own, on one screen.
constexpr std::size_t MaxStudioPlayers = 32;
// A playlist file holds at most this many bytes: thousands of songs.
constexpr std::uintmax_t MaxPlaylistBytes = 1 << 20;

struct StudioOptions {
  int players = 2;                     // started with the console: 0, 1 or 2
  std::vector<long long> playersAtMs;  // one more player appears at each time after start
  // A slow player: player N (in start order) takes this many ms over each message it answers.
  struct SlowPlayer {
    int number = 0;
    long long delayMs = 0;
    bool operator==(const SlowPlayer&) const = default;
  };
  std::vector<SlowPlayer> slowPlayers;
  std::optional<Playlist> playlist;  // every player's; built-in playlists when empty
  bool cardPresent = true;
  std::uint32_t cardVersion = 0x010A0000;
  std::string traceFile;  // empty: the trace stays in memory only
  bool traceQueries = false;
  bool mpris = false;  // the players on the session bus instead of the simulated studio
  // With --mpris, a tempo detected from a track is halved or doubled into this range, in BPM.
  double lowestBpm = 70;
  double highestBpm = 180;
  // With --mpris: the mix on the sound server, or through the players' own Volume.
  enum class Mix { Server, Players } mix = Mix::Server;
  std::string masterOutput;   // a sound server output; empty: the server's default
  std::string monitorOutput;  // an output, "split", or empty: no monitor paths
  bool midiLearn = false;     // the console starts in MIDI learn mode
  bool library = false;       // the library window opens with the console
  // The library's folders; empty: the user's music folder.
  std::vector<std::string> musicFolders;
  int scale = 0;  // every window shown 1, 2 or 3 times larger; 0: after the screen
  bool help = false;

  bool operator==(const StudioOptions&) const = default;
};

// argv[0] is the program's name. Throws OptionError, also for --mpris with an option of the
// simulated studio; --help sets `help` and stops there. A playlist file is read from `files`.
StudioOptions parseStudioOptions(platform::FileSystem& files, int argc, const char* const argv[]);
StudioOptions parseStudioOptions(platform::FileSystem& files,
                                 const std::vector<std::string>& arguments);

// The --help text.
std::string studioUsage(const std::string& programName);

}  // namespace sim
