// Reading the layer rules and checking includes.
#include "layer_rules.h"

#include <algorithm>
#include <regex>
#include <sstream>

namespace layers_test {
namespace {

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

}  // namespace

LayerRules parseRules(const std::string& text) {
  LayerRules rules;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const auto colon = line.find(':');
    if (line.empty() || line[0] == '#' || colon == std::string::npos) continue;
    rules[line.substr(0, colon)] = words(line.substr(colon + 1));
  }
  return rules;
}

const std::vector<std::string>* ruleFor(const LayerRules& rules, const std::string& path) {
  const std::string stem = path.substr(0, path.rfind('.'));
  const std::vector<std::string>* best = nullptr;
  std::size_t bestLength = 0;
  for (const auto& [layer, allowed] : rules) {
    const bool folder = path.rfind(layer + "/", 0) == 0;
    const bool file = stem == layer;
    if ((folder || file) && layer.size() > bestLength) {
      best = &allowed;
      bestLength = layer.size();
    }
  }
  return best;
}

std::vector<std::string> forbiddenIncludes(const std::string& text,
                                           const std::vector<std::string>& allowed) {
  static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<std::string> forbidden;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::smatch match;
    if (!std::regex_search(line, match, include)) continue;
    const std::string name = match[2];
    if (match[1] == "<") {
      if (!standardHeader(name)) forbidden.push_back(line);
      continue;
    }
    const auto slash = name.find('/');
    if (slash == std::string::npos) continue;  // a file beside the includer
    const std::string folder = name.substr(0, slash);
    if (std::find(allowed.begin(), allowed.end(), folder) == allowed.end())
      forbidden.push_back(line);
  }
  return forbidden;
}

}  // namespace layers_test
