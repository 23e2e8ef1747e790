// The Linux program's options.
#include "sim/studio_options.h"

#include <charconv>
#include <string_view>

#include "base/errors.h"
#include "library/checked_file.h"
#include "tempo/bpm_values.h"

namespace sim {
namespace {

// Walks the arguments; each option takes its value from the next one.
class ArgumentReader {
 public:
  // Keeps a reference, not a copy, so the argument list must outlive the reader and stay unchanged
  // while it is read.
  explicit ArgumentReader(const std::vector<std::string>& arguments) : arguments_(arguments) {}

  bool done() const { return next_ >= arguments_.size(); }
  // Must be called only when done() is false, since the index is not checked here. The parse loop
  // tests done() before each option, and valueOf() before each value.
  const std::string& take() { return arguments_[next_++]; }
  // Takes the next argument whatever it begins with: in "--players -1" the "-1" reaches
  // parsePlayers, which refuses it by its range. Only the end of the list counts as a missing
  // value, as when "--scale" comes last.
  const std::string& valueOf(const std::string& option) {
    if (done()) throw OptionError("option " + option + " needs a value");
    return take();
  }

 private:
  const std::vector<std::string>& arguments_;
  // Starts at 1 because argument 0 is the program's name. An empty list is done at once too, since
  // 1 >= 0.
  std::size_t next_ = 1;
};

// Accepts the text only if all of it is one number that fits the type: "12" passes, while "", "
// 12", "+12" and "12ms" fail. A minus sign is read for signed types only, so callers with signed
// numbers check the lower bound themselves. On failure `number` may be unchanged or hold the
// leading digits, so it must not be used.
template <typename Number>
bool parseWhole(std::string_view text, Number& number, int base = 10) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base);
  // The end has to be compared as well: for "12ms" from_chars reports no error, stores 12 and
  // stops at the "m". A number too large for the type comes back as an error, never wrapped
  // around.
  return !text.empty() && error == std::errc{} && end == text.data() + text.size();
}

int parsePlayers(const std::string& text) {
  int players = 0;
  // The parse result is tested first, because a text without digits leaves `players` at 0, which
  // would pass the range check.
  if (!parseWhole(text, players) || players < 0 || players > 2) {
    throw OptionError("--players takes 0, 1 or 2, not \"" + text + "\"");
  }
  return players;
}

int parseScale(const std::string& text) {
  int scale = 0;
  // 0 is refused although StudioOptions uses it: there it means that no scale was given and the
  // screen decides.
  if (!parseWhole(text, scale) || scale < 1 || scale > 3) {
    throw OptionError("--scale takes 1, 2 or 3, not \"" + text + "\"");
  }
  return scale;
}

// The time is checked for its sign only. 0 is allowed, and the upper limit is what a long long
// holds.
long long parseTime(const std::string& text) {
  long long ms = 0;
  if (!parseWhole(text, ms) || ms < 0) {
    throw OptionError("--player-at takes a time in milliseconds (0 or more), not \"" + text + "\"");
  }
  return ms;
}

// "N:MS", player N answering each message MS ms late.
StudioOptions::SlowPlayer parseSlowPlayer(const std::string& text) {
  const std::size_t colon = text.find(':');
  StudioOptions::SlowPlayer slow;
  // The missing colon must be tested first: npos + 1 wraps to 0, so a plain "400" would otherwise
  // be read whole as the delay. For "1:400" the colon is at 1, giving "1" as the number and "400"
  // as the delay. A second colon, as in "1:2:3", leaves "2:3" for the delay and is refused.
  if (colon == std::string::npos ||
      !parseWhole(std::string_view(text).substr(0, colon), slow.number) || slow.number < 1 ||
      !parseWhole(std::string_view(text).substr(colon + 1), slow.delayMs) || slow.delayMs < 0) {
    throw OptionError(
        "--slow-player takes a player's number and a delay in milliseconds, "
        "as in 1:400, not \"" +
        text + "\"");
  }
  return slow;
}

std::uint32_t parseVersion(const std::string& text) {
  std::uint32_t version = 0;
  // A size above 2 makes both prefix characters readable and leaves at least one digit after them.
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  // Ten characters are the prefix and eight hexadecimal digits, just what 32 bits hold. The prefix
  // is cut off because from_chars does not take "0x" even in base 16: "0x010A0000" is parsed as
  // "010A0000".
  if (!hex || text.size() > 10 || !parseWhole(std::string_view(text).substr(2), version, 16)) {
    throw OptionError("--card-version takes a hexadecimal version like 0x010A0000, not \"" + text +
                      "\"");
  }
  return version;
}

// Only a regular file of a playlist's size is read: a FIFO would keep the open waiting, and a
// device or a huge file would be read until memory runs out.
Playlist readPlaylist(platform::FileSystem& files, const std::string& path) {
  std::string text;
  try {
    // Reading and parsing fail with different exceptions, and both become OptionError so that the
    // caller has one type to catch. The read error's message is passed on as it is; the parse
    // error's gets the path put in front.
    text = library::readWholeFile(files, path, MaxPlaylistBytes, "the playlist file");
  } catch (const base::IoError& error) {
    throw OptionError(error.what());
  }
  try {
    return parsePlaylist(text);
  } catch (const PlaylistError& error) {
    throw OptionError("playlist file \"" + path + "\", " + error.what());
  }
}

void parseTempoRange(const std::string& text, StudioOptions& options) {
  const std::optional<tempo::BpmRange> range = tempo::ParsedBpmRange(text);
  if (!range) {
    throw OptionError("--tempo-range takes " + std::string(tempo::BpmRangeRule) + ", not \"" +
                      text + "\"");
  }
  // Both bounds are set together, and only after the whole range was accepted, so a refused text
  // leaves the options as they were.
  options.lowestBpm = range->lowest;
  options.highestBpm = range->highest;
}

StudioOptions::Mix parseMix(const std::string& text) {
  if (text == "server") return StudioOptions::Mix::Server;
  if (text == "players") return StudioOptions::Mix::Players;
  throw OptionError("--mix takes server or players, not \"" + text + "\"");
}

// An empty name cannot be let through: in StudioOptions an empty master output means the server's
// default and an empty monitor output means no monitor, so it would look like an option never
// given. The option's name is passed in because two options share this check.
const std::string& parseOutput(const std::string& option, const std::string& text) {
  if (text.empty()) throw OptionError(option + " needs an output's name");
  return text;
}

// The sound server's outputs are the card of real players only, and only when it mixes.
void refuseOutputsWithoutServer(const StudioOptions& options) {
  // Works on the finished options, so it must run after the last argument: --mpris may follow the
  // outputs on the command line.
  const bool outputs = !options.masterOutput.empty() || !options.monitorOutput.empty();
  if (outputs && !options.mpris) {
    throw OptionError("--master-output and --monitor-output are for --mpris");
  }
  if (outputs && options.mix == StudioOptions::Mix::Players) {
    throw OptionError(
        "--master-output and --monitor-output need the sound server's mix, not "
        "--mix players");
  }
  if (options.mix == StudioOptions::Mix::Players && !options.mpris) {
    throw OptionError("--mix is for --mpris");
  }
}

void checkPlayerCount(const StudioOptions& options) {
  // Adds the players started with the console to those that appear later: 2 and 30 times make 32
  // and pass, 2 and 31 make 33 and are refused. The cast is sound because parsePlayers lets no
  // negative number through.
  const std::size_t players =
      static_cast<std::size_t>(options.players) + options.playersAtMs.size();
  if (players <= MaxStudioPlayers) return;
  throw OptionError("--player-at given " + std::to_string(options.playersAtMs.size()) +
                    " times: with the " + std::to_string(options.players) +
                    " players started that makes " + std::to_string(players) +
                    " players, and the studio shows at most " + std::to_string(MaxStudioPlayers));
}

// Real players have their own songs, and their card is no simulation.
void refuseSimulatedStudio(const StudioOptions& options) {
  // A default-constructed set of options is the reference for the comparison, so a default changed
  // in StudioOptions is followed here without an edit. A new option of the simulated studio has to
  // be added to the condition and to the message.
  const StudioOptions simulated;
  if (options.players != simulated.players || !options.playersAtMs.empty() ||
      !options.slowPlayers.empty() || options.playlist ||
      options.cardPresent != simulated.cardPresent ||
      options.cardVersion != simulated.cardVersion) {
    throw OptionError(
        "--mpris drives the players on the session bus: --players, --player-at, "
        "--slow-player, --playlist, --no-card and --card-version are for the simulated studio");
  }
}

}  // namespace

StudioOptions parseStudioOptions(platform::FileSystem& files,
                                 const std::vector<std::string>& arguments) {
  StudioOptions options;
  ArgumentReader reader(arguments);
  while (!reader.done()) {
    // The reference points into the argument list, not into the reader, so it still names the
    // option after valueOf() has moved on.
    const std::string& option = reader.take();
    if (option == "--players") {
      options.players = parsePlayers(reader.valueOf(option));
    } else if (option == "--player-at") {
      // Repeatable options append, and the times stay in the order given, unsorted. An option with
      // a single value simply overwrites the earlier one when it is repeated.
      options.playersAtMs.push_back(parseTime(reader.valueOf(option)));
    } else if (option == "--slow-player") {
      options.slowPlayers.push_back(parseSlowPlayer(reader.valueOf(option)));
    } else if (option == "--playlist") {
      options.playlist = readPlaylist(files, reader.valueOf(option));
    } else if (option == "--no-card") {
      options.cardPresent = false;
    } else if (option == "--card-version") {
      options.cardVersion = parseVersion(reader.valueOf(option));
    } else if (option == "--trace") {
      options.traceFile = reader.valueOf(option);
      if (options.traceFile.empty()) throw OptionError("--trace needs a file name");
    } else if (option == "--trace-queries") {
      options.traceQueries = true;
    } else if (option == "--mpris") {
      options.mpris = true;
    } else if (option == "--midi-learn") {
      options.midiLearn = true;
    } else if (option == "--library") {
      options.library = true;
    } else if (option == "--music") {
      options.musicFolders.push_back(reader.valueOf(option));
      if (options.musicFolders.back().empty()) throw OptionError("--music needs a folder");
    } else if (option == "--tempo-range") {
      parseTempoRange(reader.valueOf(option), options);
    } else if (option == "--mix") {
      options.mix = parseMix(reader.valueOf(option));
    } else if (option == "--master-output") {
      options.masterOutput = parseOutput(option, reader.valueOf(option));
    } else if (option == "--monitor-output") {
      options.monitorOutput = parseOutput(option, reader.valueOf(option));
    } else if (option == "--scale") {
      options.scale = parseScale(reader.valueOf(option));
    } else if (option == "--help") {
      options.help = true;
      // Returns before the checks below and ignores the arguments after it, so "--help" works
      // beside options that do not go together. A bad option before it has already thrown.
      return options;
    } else {
      throw OptionError("unknown option \"" + option + "\" (see --help)");
    }
  }
  // The checks between options wait until all are read, so the order on the command line does not
  // matter. This one comes first so that --mpris with too many --player-at is told that the two do
  // not combine, rather than that the count is too high.
  if (options.mpris) refuseSimulatedStudio(options);
  checkPlayerCount(options);
  refuseOutputsWithoutServer(options);
  return options;
}

StudioOptions parseStudioOptions(platform::FileSystem& files, int argc, const char* const argv[]) {
  // The temporary list lives until the call returns, which is long enough: the returned options
  // hold their own strings.
  return parseStudioOptions(files, std::vector<std::string>(argv, argv + argc));
}

// The defaults in this text are written by hand: 2 players, 70-180 BPM and version 0x010A0000 must
// be changed together with those in StudioOptions, and the accepted values with the parsers above.
std::string studioUsage(const std::string& programName) {
  return "Usage: " + programName +
         " [options]\n"
         "Runs the console on a simulated studio (players, a sound card and a desktop), or with\n"
         "--mpris on the media players of the session bus.\n"
         "\n"
         "  --mpris                the players on the session bus (MPRIS), newest as deck 1,\n"
         "                         mixed on the sound server, their rate through their Rate\n"
         "  --mix server|players   with --mpris: each deck on an output of its own on the sound\n"
         "                         server with paths to the master and the monitor output\n"
         "                         (server, the default), or through the players' Volume\n"
         "  --master-output SINK   the sound server's output for the master (default: its\n"
         "                         default output)\n"
         "  --monitor-output SINK  the output for the monitor (headphones); \"split\": the\n"
         "                         monitor on the master output's left, the master on its\n"
         "                         right; none given: no monitor\n"
         "  --tempo-range LOW-HIGH with --mpris, the tempo detected from a track is halved or\n"
         "                         doubled into LOW..HIGH BPM (default 70-180)\n"
         "  --players N            players started with the console: 0, 1 or 2 (default 2)\n"
         "  --player-at MS         one more player appears MS milliseconds after start, above\n"
         "                         the others (repeatable)\n"
         "  --slow-player N:MS     player N (in start order) takes MS milliseconds over each\n"
         "                         message it answers (repeatable); a click on a player's row\n"
         "                         in the studio window stalls it for a second\n"
         "  --playlist FILE        every player's playlist: lines \"title<TAB>length in seconds\"\n"
         "                         (built-in playlists otherwise)\n"
         "  --no-card              the sound card's driver cannot be opened\n"
         "  --card-version 0xMMmm0000\n"
         "                         the version the card answers (default 0x010A0000, 1.10)\n"
         "  --trace FILE           write the trace of the players' and the card's calls to FILE\n"
         "                         (with --mpris too)\n"
         "  --trace-queries        trace the players' queries too\n"
         "  --library              open the library window with the console (Ctrl+Shift+L\n"
         "                         opens it later): the music folders' tracks\n"
         "  --music DIR            a folder of the library (repeatable; default: the user's music\n"
         "                         folder)\n"
         "  --midi-learn           start in MIDI learn mode: the next part moved on a controller\n"
         "                         is bound to the next control pressed (Ctrl+L ends it)\n"
         "  --scale N              show every window N times larger, pixel for pixel: 1, 2 or 3\n"
         "                         (default: after the screen's density, 1 where unknown)\n"
         "  --help                 show this text\n";
}

}  // namespace sim
