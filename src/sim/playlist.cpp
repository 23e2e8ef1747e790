// Playlist files and the built-in playlists.
#include "sim/playlist.h"

#include <charconv>

namespace sim {
namespace {

// Cuts the first line off `text` and returns it without its line ending. The result is a view into
// the caller's characters, so it is valid only as long as they are.
std::string_view nextLine(std::string_view& text) {
  const std::size_t end = text.find('\n');
  std::string_view line = text.substr(0, end);
  // The last line may have no newline. Without this case npos + 1 would wrap to 0, nothing would
  // be removed and the loop in parsePlaylist() would never end.
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

[[noreturn]] void fail(int lineNumber, const std::string& what) {
  throw PlaylistError("line " + std::to_string(lineNumber) + ": " + what);
}

Song parseSong(std::string_view line, int lineNumber) {
  // Splits at the first tab, so a second one ends up in the length and makes it invalid.
  const std::size_t tab = line.find('\t');
  if (tab == std::string_view::npos) fail(lineNumber, "expected \"title<TAB>length in seconds\"");
  const std::string_view title = line.substr(0, tab);
  const std::string_view length = line.substr(tab + 1);
  if (title.empty()) fail(lineNumber, "the title is empty");
  int seconds = 0;
  const auto [end, error] = std::from_chars(length.data(), length.data() + length.size(), seconds);
  // Requiring the number to reach the end of the line refuses "312s", and the error code catches
  // values too large for an int.
  if (error != std::errc{} || end != length.data() + length.size() || seconds < 1 ||
      seconds > MaxSongSeconds) {
    fail(lineNumber, "the length \"" + std::string(length) +
                         "\" is not a whole number of seconds from 1 to " +
                         std::to_string(MaxSongSeconds));
  }
  return Song{std::string(title), seconds};
}

}  // namespace

Playlist parsePlaylist(std::string_view text) {
  Playlist songs;
  int lineNumber = 0;
  while (!text.empty()) {
    const std::string_view line = nextLine(text);
    // Counted before empty lines are skipped, so the number in an error message matches the line
    // in the file.
    ++lineNumber;
    if (!line.empty()) songs.push_back(parseSong(line, lineNumber));
  }
  if (songs.empty()) throw PlaylistError("the playlist holds no song");
  return songs;
}

const Playlist& builtInPlaylist(int playerNumber) {
  static const Playlist first = {
      {"Night Drive (Club Mix)", 312}, {"Harbour Lights", 245},  {"Copper Sky", 287},
      {"Slow Burn Boulevard", 334},    {"Midnight Signal", 268}, {"Glass Horizon (Extended)", 401},
  };
  static const Playlist second = {
      {"Velvet Engine", 298},    {"Northern Current", 356},           {"Paper Satellites", 223},
      {"Afterglow Avenue", 275}, {"Static Bloom (Dub Version)", 389}, {"Last Train to Solace", 317},
  };
  return playerNumber % 2 == 1 ? first : second;
}

}  // namespace sim
