// The layers: the checker on small files, then every portable file of the source tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "layer_rules.h"

namespace {

using layers_test::forbiddenIncludes;
using layers_test::LayerRules;

// A file that cannot be opened reads as empty text. For layers.txt that means no rules at all,
// which the assertions on a found rule and on a non-empty file list turn into failures.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The build has to define the macro. Paths handed to ruleFor are relative to this folder, as the
// layer names are.
const std::filesystem::path Sources = std::filesystem::path(CORVANE_SOURCE_DIR) / "src";

// Parses the file anew at each call. A test keeps the result in a local, because the rule pointers
// it works with point into that very map.
LayerRules projectRules() {
  return layers_test::parseRules(readFile(Sources / "layers.txt"));
}

// One line of source and whether the mixer's rule forbids it. The name becomes part of the test's
// name, so it must be unique in the table and made of letters, digits or underscores.
struct IncludeCase {
  const char* name;
  const char* line;
  bool forbidden;
};

class MixerIncludes : public testing::TestWithParam<IncludeCase> {};

TEST_P(MixerIncludes, AreCheckedAgainstTheMixersRule) {
  const LayerRules rules = projectRules();
  // Only the text of the path matters here; the file itself is not opened.
  const std::vector<std::string>* rule = layers_test::ruleFor(rules, "mixer/mixer.cpp");
  ASSERT_NE(rule, nullptr);
  // Each case is a single line, so the result has one entry or none.
  EXPECT_EQ(forbiddenIncludes(GetParam().line, rules, *rule).size(),
            GetParam().forbidden ? 1u : 0u);
}

// The rows cover the separate ways to a verdict. "channel_word.h" passes because it has no folder,
// "deck/../player/format_time.h" fails on its ".." although deck itself is allowed, and the angled
// rows depend on the form of the name. The odd spacing in the "sim/card.h" row checks that such a
// line is still seen as an include.
INSTANTIATE_TEST_SUITE_P(
    Table, MixerIncludes,
    testing::Values(
        IncludeCase{"OwnFolder", "#include \"mixer/mixer.h\"", false},
        IncludeCase{"DeckTable", "#include \"deck/deck.h\"", false},
        IncludeCase{"StandardLibrary", "#include <cstdint>", false},
        IncludeCase{"FileBeside", "#include \"channel_word.h\"", false},
        IncludeCase{"OutOfAnAllowedFolder", "#include \"deck/../player/format_time.h\"", true},
        IncludeCase{"BackIntoItsOwnFolder", "#include \"mixer/../mixer/mixer.h\"", true},
        IncludeCase{"HereAndBeside", "#include \"./channel_word.h\"", true},
        IncludeCase{"AHost", "#include \"sdl/host.h\"", true},
        IncludeCase{"TheSimulatedStudio", "  #  include \"sim/card.h\"", true},
        IncludeCase{"AnotherSubsystem", "#include \"tempo/tempo.h\"", true},
        IncludeCase{"TheMainWindow", "#include \"app/main_window.h\"", true},
        IncludeCase{"SdlHeader", "#include <SDL2/SDL.h>", true},
        IncludeCase{"WindowsHeader", "#include <windows.h>", true},
        IncludeCase{"PosixHeader", "#include <unistd.h>", true}),
    [](const testing::TestParamInfo<IncludeCase>& row) { return std::string(row.param.name); });

// Compares addresses, not contents, so two layers with equal lists could not be mistaken for each
// other. "library/song_file.h" has no rule under its own name and falls back to its folder's.
TEST(LayerRules, TheLongestNameDecidesAndHostsHaveNone) {
  const LayerRules rules = projectRules();
  EXPECT_EQ(layers_test::ruleFor(rules, "library/song_save.cpp"), &rules.at("library/song_save"));
  EXPECT_EQ(layers_test::ruleFor(rules, "library/song_file.h"), &rules.at("library"));
  EXPECT_EQ(layers_test::ruleFor(rules, "sdl/host.cpp"), nullptr);
  EXPECT_EQ(layers_test::ruleFor(rules, "sim/card.cpp"), nullptr);
}

// A file with a layer of its own is seen only by the rules that list it: the status poll may
// read the song file, not SAVE, which reads the player.
TEST(LayerRules, AFileWithALayerOfItsOwnIsIncludedOnlyWhereListed) {
  const LayerRules rules = projectRules();
  const std::string save = "#include \"library/song_save.h\"";
  // Together with the next check this shows that listing the folder is not enough: song_file.h
  // passes for the player and song_save.h, from the same folder, does not.
  EXPECT_EQ(forbiddenIncludes(save, rules, rules.at("player")).size(), 1u);
  EXPECT_EQ(forbiddenIncludes("#include \"library/song_file.h\"", rules, rules.at("player")).size(),
            0u);
  // Its own rule accepts the file by the identity of the list, so the list need not name it.
  EXPECT_EQ(forbiddenIncludes(save, rules, rules.at("library/song_save")).size(), 0u);
  EXPECT_EQ(forbiddenIncludes(save, rules, rules.at("app")).size(), 0u);
}

// `rules` is text in the form of layers.txt. `cycle` is the exact run expected, in order from the
// layer where the loop was entered, and empty when there is none.
struct CycleCase {
  const char* name;
  const char* rules;
  std::vector<std::string> cycle;
};

class LayerCycles : public testing::TestWithParam<CycleCase> {};

TEST_P(LayerCycles, AreFoundThroughEveryRule) {
  EXPECT_EQ(layers_test::layerCycle(layers_test::parseRules(GetParam().rules)), GetParam().cycle);
}

// The search starts from layers in sorted order, not in the order of the text: in ThreeFolders it
// begins at app and goes app, midi, tempo and back to app, which gives that run. In
// AFileAboveItsFolder, song_save lists deck and library but neither leads back to it, so there is
// no cycle.
INSTANTIATE_TEST_SUITE_P(
    Table, LayerCycles,
    testing::Values(
        CycleCase{"OneWay", "base: base\nui: ui base\ndeck: deck ui base\n", {}},
        CycleCase{"AFileAboveItsFolder",
                  "deck: deck library\nlibrary: library\nlibrary/song_save: library deck\n",
                  {}},
        CycleCase{"TwoFolders", "deck: deck library\nlibrary: library deck\n", {"deck", "library"}},
        CycleCase{
            "ThroughAFile",
            "deck: deck library/song_save\nlibrary: library\nlibrary/song_save: library deck\n",
            {"deck", "library/song_save"}},
        CycleCase{"ThreeFolders",
                  "base: base\napp: app midi\nmidi: midi tempo base\ntempo: tempo app\n",
                  {"app", "midi", "tempo"}}),
    [](const testing::TestParamInfo<CycleCase>& row) { return std::string(row.param.name); });

// The layers run one way: no layer reaches back to itself through the layers its rule lists.
TEST(Layers, NoTwoLayersIncludeEachOther) {
  const std::vector<std::string> cycle = layers_test::layerCycle(projectRules());
  std::string run;
  // The first layer is added again at the end, so deck and library read "deck -> library -> deck".
  for (const std::string& layer : cycle) run += layer + " -> ";
  EXPECT_TRUE(cycle.empty()) << "the layers include one another: " << run
                             << (cycle.empty() ? "" : cycle.front());
}

// Each portable file of the source tree by the layer whose rule it falls under.
std::map<const std::vector<std::string>*, std::vector<std::filesystem::path>> portableFiles(
    const LayerRules& rules) {
  // The keys are the addresses of the lists inside `rules`, so the caller must look them up with
  // the same map and keep it alive.
  std::map<const std::vector<std::string>*, std::vector<std::filesystem::path>> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(Sources)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    // Forward slashes on every platform, to match the layer names. A path that falls under no rule
    // is left out of the result.
    const std::string path = entry.path().lexically_relative(Sources).generic_string();
    if (const std::vector<std::string>* rule = layers_test::ruleFor(rules, path))
      files[rule].push_back(entry.path());
  }
  return files;
}

// The song file needs no toolkit, and no portable file reaches above its layer.
TEST(Layers, EveryPortableFileIncludesOnlyWhatItsLayerMay) {
  const LayerRules rules = projectRules();
  const auto files = portableFiles(rules);
  // With no files the loops below would pass without having checked anything.
  ASSERT_FALSE(files.empty()) << "no portable file found under " << Sources;
  for (const auto& [rule, paths] : files)
    for (const std::filesystem::path& path : paths)
      for (const std::string& line : forbiddenIncludes(readFile(path), rules, *rule))
        ADD_FAILURE() << path.lexically_relative(Sources).generic_string() << ": " << line;
}

// A rule says what its layer needs, no more: every folder it lists after its own is included by
// at least one of the layer's files.
TEST(Layers, EveryFolderARuleListsIsIncludedByItsLayer) {
  const LayerRules rules = projectRules();
  const auto files = portableFiles(rules);
  for (const auto& [layer, allowed] : rules) {
    std::set<std::string> included;
    // The reference `allowed` is the element of the same `rules` that portableFiles was given, so
    // its address is the key. A layer without files keeps an empty set and fails for each entry
    // after its first.
    if (const auto found = files.find(&allowed); found != files.end())
      for (const std::filesystem::path& path : found->second)
        included.merge(layers_test::includedLayers(readFile(path), rules));
    // Starts at 1 because the first entry is the layer's own folder, which its files need not
    // include. For a list of library, deck only deck is looked for.
    for (std::size_t i = 1; i < allowed.size(); ++i)
      EXPECT_TRUE(included.contains(allowed[i]))
          << "the rule of " << layer << " lists " << allowed[i]
          << ", which none of its files includes";
  }
}

}  // namespace
