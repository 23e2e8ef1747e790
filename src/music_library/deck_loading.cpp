// A track file's URL for a player.
#include "music_library/deck_loading.h"

#include <cctype>
#include <cstdio>

namespace music_library {

// Builds the URL one byte at a time, so a multi-byte UTF-8 character becomes several escapes: "é"
// gives %C3%A9.
std::string FileUrl(const std::string& path) {
  std::string url = "file://";
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) != 0 || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      url.push_back(c);
    } else {
      // Room for '%', two hex digits and the closing zero.
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
      url += escaped;
    }
  }
  return url;
}

}  // namespace music_library
