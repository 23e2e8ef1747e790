// Reading the layer rules and checking includes.
#include "layer_rules.h"

#include <algorithm>
#include <optional>
#include <regex>
#include <sstream>

namespace layers_test {
namespace {

// Any run of whitespace is one separator, a trailing '\r' included, so no empty name gets into a
// rule.
std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

// The standard library's headers have plain names: <cstdint>, <vector>, <string_view>.
bool standardHeader(const std::string& name) {
  // Any '.' or '/' rules a name out: <unistd.h> fails on the dot, <SDL2/SDL.h> on both.
  return name.find('.') == std::string::npos && name.find('/') == std::string::npos;
}

// A quoted include's path: "deck/deck.h" of #include "deck/deck.h"; none for other lines.
struct Include {
  // True for <...>, whose name is checked by its form alone, not against a rule.
  bool angled = false;
  std::string name;
};

// The pattern is anchored at the start of the line, so an include quoted after other text does not
// count, while blanks around the '#' do no harm.
std::optional<Include> includeOf(const std::string& line) {
  static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::smatch match;
  if (!std::regex_search(line, match, include)) return std::nullopt;
  return Include{match[1] == "<", match[2]};
}

// Compares whole parts between slashes: "deck/../player/format_time.h" is caught by its second
// part, while dots inside a longer name pass.
bool stepsAside(const std::string& name) {
  std::istringstream parts(name);
  for (std::string part; std::getline(parts, part, '/');)
    if (part == "." || part == "..") return true;
  return false;
}

std::string folderOf(const std::string& name) {
  const auto slash = name.find('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

// The layer of its own that the file at `path` has ("library/song_save" for
// "library/song_save.h"); empty for a file of its folder's layer.
std::string fileLayerOf(const LayerRules& rules, const std::string& path) {
  // The slash is required because "mixer.h" has the stem "mixer", which would otherwise be taken
  // for the folder's layer.
  const std::string stem = path.substr(0, path.rfind('.'));
  return stem.find('/') != std::string::npos && rules.contains(stem) ? stem : std::string();
}

// Whole names only: a rule listing "library" does not thereby list "library/song_save".
bool lists(const std::vector<std::string>& allowed, const std::string& name) {
  return std::find(allowed.begin(), allowed.end(), name) != allowed.end();
}

// Depth first from `layer`: true when it leads back into `path`, which then holds the cycle.
bool leadsBack(const LayerRules& rules, const std::string& layer, std::vector<std::string>& path,
               std::set<std::string>& finished) {
  // Drops the way in and keeps the loop: with app, deck, library on the path, reaching deck again
  // leaves deck, library.
  if (const auto onPath = std::find(path.begin(), path.end(), layer); onPath != path.end()) {
    path.erase(path.begin(), onPath);
    return true;
  }
  // A finished layer was followed to its end without meeting a cycle, so it need not be walked
  // again.
  if (finished.contains(layer)) return false;
  path.push_back(layer);
  // A name without a rule is a dead end. A layer listing itself, as rules do for their own folder,
  // is no cycle.
  if (const auto rule = rules.find(layer); rule != rules.end())
    for (const std::string& included : rule->second)
      if (included != layer && leadsBack(rules, included, path, finished)) return true;
  path.pop_back();
  finished.insert(layer);
  return false;
}

}  // namespace

LayerRules parseRules(const std::string& text) {
  LayerRules rules;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const auto colon = line.find(':');
    if (line.empty() || line[0] == '#' || colon == std::string::npos) continue;
    // A name given twice keeps the later list.
    rules[line.substr(0, colon)] = words(line.substr(colon + 1));
  }
  return rules;
}

const std::vector<std::string>* ruleFor(const LayerRules& rules, const std::string& path) {
  const std::string stem = path.substr(0, path.rfind('.'));
  const std::vector<std::string>* best = nullptr;
  std::size_t bestLength = 0;
  for (const auto& [layer, allowed] : rules) {
    // The added slash keeps "mixer" from matching a folder whose name merely starts with it.
    const bool folder = path.rfind(layer + "/", 0) == 0;
    const bool file = stem == layer;
    // For "library/song_save.cpp" both "library" (7 characters) and "library/song_save" (17)
    // match, and the longer wins whatever the map's order.
    if ((folder || file) && layer.size() > bestLength) {
      // Points into `rules`, so it lasts as long as that map does, and its address tells which
      // rule was found.
      best = &allowed;
      bestLength = layer.size();
    }
  }
  return best;
}

// `allowed` must be the list inside `rules`, not a copy: a file's own layer is recognised by the
// list's address.
std::vector<std::string> forbiddenIncludes(const std::string& text, const LayerRules& rules,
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
    // Has to come before the folder is looked up, since "deck/../player/format_time.h" begins with
    // a folder the rule may allow.
    if (stepsAside(include->name)) {
      forbidden.push_back(line);
      continue;
    }
    const std::string folder = folderOf(include->name);
    if (folder.empty()) continue;  // a file beside the includer
    const std::string fileLayer = fileLayerOf(rules, include->name);
    // A file with its own layer is judged by that layer's name alone; its folder being listed is
    // not enough. The at() finds its key because fileLayerOf returns only names that have a rule.
    const bool allowedHere = fileLayer.empty()
                                 ? lists(allowed, folder)
                                 : &rules.at(fileLayer) == &allowed || lists(allowed, fileLayer);
    if (!allowedHere) forbidden.push_back(line);
  }
  return forbidden;
}

std::vector<std::string> layerCycle(const LayerRules& rules) {
  // Shared by all starting points, whereas each start gets a fresh path.
  std::set<std::string> finished;
  for (const auto& [layer, allowed] : rules) {
    std::vector<std::string> path;
    if (leadsBack(rules, layer, path, finished)) return path;
  }
  return {};
}

std::set<std::string> includedLayers(const std::string& text, const LayerRules& rules) {
  std::set<std::string> layers;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const std::optional<Include> include = includeOf(line);
    if (!include || include->angled || folderOf(include->name).empty()) continue;
    // The folder goes in even when the file has a layer of its own, so "library/song_save.h" adds
    // both "library" and "library/song_save".
    layers.insert(folderOf(include->name));
    if (const std::string fileLayer = fileLayerOf(rules, include->name); !fileLayer.empty())
      layers.insert(fileLayer);
  }
  return layers;
}

}  // namespace layers_test
