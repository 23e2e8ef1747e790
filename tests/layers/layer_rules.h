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

// One line per include of `text` that `allowed`, a rule of `rules`, forbids: a folder not in the
// rule, a file with a layer of its own ("library/song_save.h") that the rule does not list and
// that is not its own, a path with a "." or ".." part (which could step out of an allowed
// folder), or a header in angle brackets that is not a C++ standard library one (a system, SDL
// or Windows header).
std::vector<std::string> forbiddenIncludes(const std::string& text, const LayerRules& rules,
                                           const std::vector<std::string>& allowed);

// A run of layers each of whose rules lists the next, the last listing the first ("deck",
// "library/song_save" when deck's rule lists SAVE and SAVE's lists deck); empty when the layers
// include one another one way only. A folder in a rule stands for the folder's own layer, not
// for the files in it with layers of their own, and a file's layer lists its folder first.
std::vector<std::string> layerCycle(const LayerRules& rules);

// The folders the quoted includes of `text` name ("deck" for "deck/deck.h"), and the layers of
// those of their files that have one of their own ("library/song_save"), each once.
std::set<std::string> includedLayers(const std::string& text, const LayerRules& rules);

}  // namespace layers_test
