// Reading the layer rules and checking includes.
#include "layer_rules.h"

#include <algorithm>
#include <optional>
#include <regex>
#include <sstream>

namespace layers_test {
namespace {

// Parses the layer rules into a map, picks the rule for a path and holds source text against it.
// The includes are found line by line with a pattern, not a preprocessor, so one inside a block
// comment or a false #if counts as well. forbiddenIncludes and includedFolders both take each line
// through includeOf and folderOf, so they agree on what an include is and which folder it names.
std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

// The standard library's headers have plain names: <cstdint>, <vector>, <string_view>.
bool standardHeader(const std::string& name) {
  return name.find('.') == std::string::npos && name.find('/') == std::string::npos;
}

// A quoted include's path: "deck/deck.h" of #include "deck/deck.h"; none for other lines.
struct Include {
  bool angled = false;
  std::string name;
};

std::optional<Include> includeOf(const std::string& line) {
  // Static, so the pattern is compiled once. Spaces may stand before and after the #: from `  #
  // include "sim/card.h"` group 1 is the quote and group 2 is sim/card.h.
  static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::smatch match;
  if (!std::regex_search(line, match, include)) return std::nullopt;
  return Include{match[1] == "<", match[2]};
}

// Compares whole parts, so "deck/../player/x.h" is caught while a name such as "a..b.h" is not.
bool stepsAside(const std::string& name) {
  std::istringstream parts(name);
  for (std::string part; std::getline(parts, part, '/');)
    if (part == "." || part == "..") return true;
  return false;
}

// Only the first folder counts: "a/b/c.h" gives "a". A name without a slash gives an empty string,
// which the callers take as naming no folder.
std::string folderOf(const std::string& name) {
  const auto slash = name.find('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

}  // namespace

LayerRules parseRules(const std::string& text) {
  LayerRules rules;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const auto colon = line.find(':');
    if (line.empty() || line[0] == '#' || colon == std::string::npos) continue;
    // Nothing trims the layer name, so it must start the line and touch the colon. A layer given
    // twice keeps its last line.
    rules[line.substr(0, colon)] = words(line.substr(colon + 1));
  }
  return rules;
}

// The result points into `rules` and is valid only as long as that map; callers also use its
// address to tell rules apart.
const std::vector<std::string>* ruleFor(const LayerRules& rules, const std::string& path) {
  const std::string stem = path.substr(0, path.rfind('.'));
  const std::vector<std::string>* best = nullptr;
  std::size_t bestLength = 0;
  for (const auto& [layer, allowed] : rules) {
    // The added slash keeps a layer "mixer" from claiming "mixer2/x.cpp".
    const bool folder = path.rfind(layer + "/", 0) == 0;
    const bool file = stem == layer;
    // "library/song_save.cpp" fits both "library" (7 characters) and "library/song_save" (17); the
    // longer wins whatever the map's order.
    if ((folder || file) && layer.size() > bestLength) {
      best = &allowed;
      bestLength = layer.size();
    }
  }
  return best;
}

std::vector<std::string> forbiddenIncludes(const std::string& text,
                                           const std::vector<std::string>& allowed) {
  std::vector<std::string> forbidden;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const std::optional<Include> include = includeOf(line);
    if (!include) continue;
    if (include->angled) {
      if (!standardHeader(include->name)) forbidden.push_back(line);
      continue;
    }
    // Must come before the folder check, which would see only the allowed "deck" in
    // "deck/../player/x.h".
    if (stepsAside(include->name)) {
      forbidden.push_back(line);
      continue;
    }
    const std::string folder = folderOf(include->name);
    if (folder.empty()) continue;  // a file beside the includer
    if (std::find(allowed.begin(), allowed.end(), folder) == allowed.end())
      forbidden.push_back(line);
  }
  return forbidden;
}

std::set<std::string> includedFolders(const std::string& text) {
  std::set<std::string> folders;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const std::optional<Include> include = includeOf(line);
    if (include && !include->angled && !folderOf(include->name).empty())
      folders.insert(folderOf(include->name));
  }
  return folders;
}

}  // namespace layers_test
