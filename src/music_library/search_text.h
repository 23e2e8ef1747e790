// Text as the library's search compares it: case and the accents of Latin letters ignored.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace music_library {

// UTF-8 text with ASCII letters in lower case and the letters of Latin-1 and Latin Extended-A
// as their plain lower-case letters ("É" "e", "ß" "ss", "Œ" "oe", "Ł" "l"); other characters as
// they are.
std::string FoldedForSearch(std::string_view utf8);

// The words of a search (folded, split at blanks).
std::vector<std::string> SearchWords(std::string_view utf8);

}  // namespace music_library
