// The layer rules of src/layers.txt and the check of one source file's includes against them.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace layers_test {

// Layer name ("mixer", or "library/song_save" for files of that name) -> the folders its files
// may include directly.
using LayerRules = std::map<std::string, std::vector<std::string>>;

LayerRules parseRules(const std::string& text);

// The rule for a file at `path` relative to src/ ("mixer/mixer.cpp"): the longest layer name
// its path without the extension starts with; nullptr for a folder with no rule (a host).
const std::vector<std::string>* ruleFor(const LayerRules& rules, const std::string& path);

// One line per include of `text` that its rule forbids: a folder not in the rule, a path with
// a "." or ".." part (which could step out of an allowed folder), or a header in angle brackets
// that is not a C++ standard library one (a system, SDL or Windows header).
std::vector<std::string> forbiddenIncludes(const std::string& text,
                                           const std::vector<std::string>& allowed);

// The folders the quoted includes of `text` name ("deck" for "deck/deck.h"), each once.
std::set<std::string> includedFolders(const std::string& text);

}  // namespace layers_test
