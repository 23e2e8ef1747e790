// The layers: the checker on small files, then every portable file of the source tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "layer_rules.h"

namespace {

using layers_test::forbiddenIncludes;
using layers_test::LayerRules;

// Tries the checker on single include lines under the mixer's rule, then applies the project's own
// rules to its source tree in both directions: nothing included beyond a rule, and nothing listed
// that goes unused. Each test parses the rules afresh. portableFiles groups files by the address
// of their rule, so a test must look them up with the same LayerRules object it passed in.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  // A file that cannot be opened gives an empty text, not an error. A missing layers.txt therefore
  // shows up as a null rule or as no portable file found.
  text << in.rdbuf();
  return text.str();
}

const std::filesystem::path Sources = std::filesystem::path(CORVANE_SOURCE_DIR) / "src";

LayerRules projectRules() {
  return layers_test::parseRules(readFile(Sources / "layers.txt"));
}

struct IncludeCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  const char* line;
  bool forbidden;
};

class MixerIncludes : public testing::TestWithParam<IncludeCase> {};

TEST_P(MixerIncludes, AreCheckedAgainstTheMixersRule) {
  const LayerRules rules = projectRules();
  const std::vector<std::string>* rule = layers_test::ruleFor(rules, "mixer/mixer.cpp");
  // Stops the test here, since the next line dereferences the rule.
  ASSERT_NE(rule, nullptr);
  // A single line gives at most one finding, so the size is 0 or 1.
  EXPECT_EQ(forbiddenIncludes(GetParam().line, *rule).size(), GetParam().forbidden ? 1u : 0u);
}

// Each row is one line as it might stand in mixer/mixer.cpp. The rows with ".." are forbidden even
// where the path ends in an allowed folder, as "mixer/../mixer/mixer.h" does.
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

TEST(LayerRules, TheLongestNameDecidesAndHostsHaveNone) {
  const LayerRules rules = projectRules();
  // Addresses are compared, so another layer's rule with equal folders would not pass. If the
  // layer is missing, at() throws and the test fails.
  EXPECT_EQ(layers_test::ruleFor(rules, "library/song_save.cpp"), &rules.at("library/song_save"));
  EXPECT_EQ(layers_test::ruleFor(rules, "library/song_file.h"), &rules.at("library"));
  EXPECT_EQ(layers_test::ruleFor(rules, "sdl/host.cpp"), nullptr);
  EXPECT_EQ(layers_test::ruleFor(rules, "sim/card.cpp"), nullptr);
}

// Each portable file of the source tree by the layer whose rule it falls under.
std::map<const std::vector<std::string>*, std::vector<std::filesystem::path>> portableFiles(
    const LayerRules& rules) {
  std::map<const std::vector<std::string>*, std::vector<std::filesystem::path>> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(Sources)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    // Relative to src/ and with forward slashes on every platform, the form in which layer names
    // are written.
    const std::string path = entry.path().lexically_relative(Sources).generic_string();
    // Files that no rule covers, such as the hosts, are left out here and so are not checked by
    // either test below.
    if (const std::vector<std::string>* rule = layers_test::ruleFor(rules, path))
      files[rule].push_back(entry.path());
  }
  return files;
}

// The song file needs no toolkit, and no portable file reaches above its layer.
TEST(Layers, EveryPortableFileIncludesOnlyWhatItsLayerMay) {
  const LayerRules rules = projectRules();
  const auto files = portableFiles(rules);
  // Without this, a wrong source folder or an empty rule file would let the loops run zero times
  // and the test pass.
  ASSERT_FALSE(files.empty()) << "no portable file found under " << Sources;
  // ADD_FAILURE does not stop the loops, so one run reports every forbidden include.
  for (const auto& [rule, paths] : files)
    for (const std::filesystem::path& path : paths)
      for (const std::string& line : forbiddenIncludes(readFile(path), *rule))
        ADD_FAILURE() << path.lexically_relative(Sources).generic_string() << ": " << line;
}

// A rule says what its layer needs, no more: every folder it lists after its own is included by
// at least one of the layer's files.
TEST(Layers, EveryFolderARuleListsIsIncludedByItsLayer) {
  const LayerRules rules = projectRules();
  const auto files = portableFiles(rules);
  // `allowed` must stay a reference: its address is the key looked up in `files`, and a copy would
  // never be found.
  for (const auto& [layer, allowed] : rules) {
    std::set<std::string> included;
    if (const auto found = files.find(&allowed); found != files.end())
      for (const std::filesystem::path& path : found->second)
        included.merge(layers_test::includedFolders(readFile(path)));
    // Starts at 1 because the first entry is the layer's own folder, which its files need not
    // name. For "mixer: mixer deck" only "deck" is tested. A layer without files fails for each
    // folder after the first.
    for (std::size_t i = 1; i < allowed.size(); ++i)
      EXPECT_TRUE(included.contains(allowed[i]))
          << "the rule of " << layer << " lists " << allowed[i]
          << ", which none of its files includes";
  }
}

}  // namespace
