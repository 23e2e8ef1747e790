// The layers: the checker on small files, then every portable file of the source tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "layer_rules.h"

namespace {

using layers_test::forbiddenIncludes;
using layers_test::LayerRules;

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

const std::filesystem::path Sources = std::filesystem::path(CORVANE_SOURCE_DIR) / "src";

LayerRules projectRules() {
  return layers_test::parseRules(readFile(Sources / "layers.txt"));
}

struct IncludeCase {
  const char* name;
  const char* line;
  bool forbidden;
};

class MixerIncludes : public testing::TestWithParam<IncludeCase> {};

TEST_P(MixerIncludes, AreCheckedAgainstTheMixersRule) {
  const LayerRules rules = projectRules();
  const std::vector<std::string>* rule = layers_test::ruleFor(rules, "mixer/mixer.cpp");
  ASSERT_NE(rule, nullptr);
  EXPECT_EQ(forbiddenIncludes(GetParam().line, *rule).size(), GetParam().forbidden ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MixerIncludes,
    testing::Values(IncludeCase{"OwnFolder", "#include \"mixer/mixer.h\"", false},
                    IncludeCase{"DeckTable", "#include \"deck/deck.h\"", false},
                    IncludeCase{"StandardLibrary", "#include <cstdint>", false},
                    IncludeCase{"FileBeside", "#include \"channel_word.h\"", false},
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
  EXPECT_EQ(layers_test::ruleFor(rules, "library/song_save.cpp"), &rules.at("library/song_save"));
  EXPECT_EQ(layers_test::ruleFor(rules, "library/song_file.h"), &rules.at("library"));
  EXPECT_EQ(layers_test::ruleFor(rules, "sdl/host.cpp"), nullptr);
  EXPECT_EQ(layers_test::ruleFor(rules, "sim/card.cpp"), nullptr);
}

// The song file needs no toolkit, and no portable file reaches above its layer.
TEST(Layers, EveryPortableFileIncludesOnlyWhatItsLayerMay) {
  const LayerRules rules = projectRules();
  int checked = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(Sources)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    const std::string path = entry.path().lexically_relative(Sources).generic_string();
    const std::vector<std::string>* rule = layers_test::ruleFor(rules, path);
    if (rule == nullptr) continue;
    ++checked;
    for (const std::string& line : forbiddenIncludes(readFile(entry.path()), *rule))
      ADD_FAILURE() << path << ": " << line;
  }
  EXPECT_GT(checked, 0) << "no portable file found under " << Sources;
}

}  // namespace
