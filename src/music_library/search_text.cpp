// The search's folding of text.
#include "music_library/search_text.h"

#include <array>
#include <sstream>

namespace music_library {
namespace {

// Folds text so that a search matches whatever the case and accents. One pass over the UTF-8 bytes
// lowers ASCII letters, looks two-byte letters up in the table and copies the rest; SearchWords
// then splits the folded text at blanks. Text compared with those words has to be folded the same
// way.
constexpr char32_t FirstFolded = 0xC0;
// U+00C0 to U+017F as plain lower-case letters; empty for × and ÷, kept as they are.
constexpr std::array<const char*, 0x180 - FirstFolded> PlainLetters = {
    "a", "a", "a",  "a",  "a", "a", "ae", "c",  "e",  "e", "e", "e", "i",  "i",  "i", "i", "d", "n",
    "o", "o", "o",  "o",  "o", "",  "o",  "u",  "u",  "u", "u", "y", "th", "ss", "a", "a", "a", "a",
    "a", "a", "ae", "c",  "e", "e", "e",  "e",  "i",  "i", "i", "i", "d",  "n",  "o", "o", "o", "o",
    "o", "",  "o",  "u",  "u", "u", "u",  "y",  "th", "y", "a", "a", "a",  "a",  "a", "a", "c", "c",
    "c", "c", "c",  "c",  "c", "c", "d",  "d",  "d",  "d", "e", "e", "e",  "e",  "e", "e", "e", "e",
    "e", "e", "g",  "g",  "g", "g", "g",  "g",  "g",  "g", "h", "h", "h",  "h",  "i", "i", "i", "i",
    "i", "i", "i",  "i",  "i", "i", "ij", "ij", "j",  "j", "k", "k", "k",  "l",  "l", "l", "l", "l",
    "l", "l", "l",  "l",  "l", "n", "n",  "n",  "n",  "n", "n", "n", "n",  "n",  "o", "o", "o", "o",
    "o", "o", "oe", "oe", "r", "r", "r",  "r",  "r",  "r", "s", "s", "s",  "s",  "s", "s", "s", "s",
    "t", "t", "t",  "t",  "t", "t", "u",  "u",  "u",  "u", "u", "u", "u",  "u",  "u", "u", "u", "u",
    "w", "w", "y",  "y",  "y", "z", "z",  "z",  "z",  "z", "z", "s",
};

}  // namespace

std::string FoldedForSearch(std::string_view utf8) {
  std::string folded;
  // Enough for the result: a two-byte letter becomes at most two plain ones.
  folded.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      folded.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : utf8[i]);
      continue;
    }
    // The two-byte sequences C3 80 to C5 BF are U+00C0 to U+017F.
    if (c >= 0xC3 && c <= 0xC5 && i + 1 < utf8.size()) {
      const auto next = static_cast<unsigned char>(utf8[i + 1]);
      if ((next & 0xC0) == 0x80) {
        // "É" is C3 89: 3 << 6 gives C0, and 09 makes it C9, so entry 9 of the table, "e".
        const char32_t code = ((c & 0x1F) << 6) | (next & 0x3F);
        if (const char* plain = PlainLetters[code - FirstFolded]; plain[0] != '\0') {
          folded += plain;
          // Skips the second byte, which the plain letters already stand for.
          ++i;
          continue;
        }
      }
    }
    // Longer sequences pass through here byte by byte, unchanged.
    folded.push_back(utf8[i]);
  }
  return folded;
}

std::vector<std::string> SearchWords(std::string_view utf8) {
  std::istringstream words(FoldedForSearch(utf8));
  std::vector<std::string> all;
  // A blank search gives no words.
  for (std::string word; words >> word;) all.push_back(word);
  return all;
}

}  // namespace music_library
