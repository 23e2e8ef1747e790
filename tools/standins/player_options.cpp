// The stand-in player's command line.
#include "player_options.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace standins {
namespace {

// Walks the arguments once and fills a PlayerOptions, whose defaults stand for the options not
// given. Apart from --trace-queries, an option takes the argument after it as its value, and a
// repeated one overwrites the earlier. Bad numbers, unreadable playlists and unknown options end
// in a PlayerOptionError.
int wholeNumber(const std::string& option, const std::string& text, int min) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must use up the whole text, so "12ms" and an empty text fail, as does one too large
  // for int. "-5" parses but falls below the minimum.
  if (error != std::errc{} || end != text.data() + text.size() || value < min) {
    throw PlayerOptionError(option + " needs a whole number of at least " + std::to_string(min) +
                            ", not \"" + text + "\"");
  }
  return value;
}

sim::Playlist playlistFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw PlayerOptionError("cannot read the playlist file " + path);
  std::ostringstream text;
  text << file.rdbuf();
  // The parser's error is rethrown with the path in front, so callers have a single exception type
  // to catch.
  try {
    return sim::parsePlaylist(text.str());
  } catch (const sim::PlaylistError& error) {
    throw PlayerOptionError(path + ": " + error.what());
  }
}

}  // namespace

PlayerOptions parsePlayerOptions(const std::vector<std::string>& arguments) {
  PlayerOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    // Handled before the check for a value, so this flag may stand last.
    if (option == "--trace-queries") {
      options.traceQueries = true;
      continue;
    }
    if (i + 1 >= arguments.size()) throw PlayerOptionError("unknown option or no value: " + option);
    const std::string& value = arguments[++i];
    if (option == "--number") {
      options.number = wholeNumber(option, value, 1);
    } else if (option == "--trace") {
      options.traceFile = value;
    } else if (option == "--playlist") {
      options.playlist = playlistFile(value);
    } else if (option == "--hang-after") {
      options.hangAfterMs = wholeNumber(option, value, 0);
    } else if (option == "--hang-when") {
      options.hangFile = value;
    } else if (option == "--hang-for") {
      options.hangForMs = wholeNumber(option, value, 0);
    } else if (option == "--pid-file") {
      options.pidFile = value;
    } else if (option == "--at") {
      // "40,620" gives left 40 and top 620. Negative places are refused, which keeps -1 free to
      // mean "not given".
      const auto comma = value.find(',');
      if (comma == std::string::npos) throw PlayerOptionError("--at needs X,Y");
      options.left = wholeNumber(option, value.substr(0, comma), 0);
      options.top = wholeNumber(option, value.substr(comma + 1), 0);
    } else {
      throw PlayerOptionError("unknown option: " + option);
    }
  }
  return options;
}

}  // namespace standins
