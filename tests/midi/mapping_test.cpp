// The mapping file's lines: what each reads as, what cannot be read and why, and the lines
// written back.
#include "midi/mapping.h"

#include <gtest/gtest.h>

#include "support/case_name.h"

#include <optional>
#include <string>

namespace {

using midi::Binding;
using midi::Kind;
using midi::Meaning;

// These tests need no console and no file: they hand text to `ParseMapping` and compare the
// bindings and problems it returns. One table of single lines serves twice, first for reading and
// then, for the rows that hold a binding, for writing with `BindingLine` and reading again. Texts
// of several lines then check the line numbers, and the default mapping is checked to hold no
// problem and no part twice.
struct LineCase {
  const char* line;
  std::optional<Binding> binding;  // none: a problem
  // Compared as the whole message, not a part of it; unused when the row has a binding.
  const char* problem = "";
};

// The line is 1 because each row is parsed as a text of its own.
Binding bound(Kind kind, int channel, int number, const char* control, Meaning meaning) {
  Binding binding;
  binding.kind = kind;
  binding.channel = channel;
  binding.number = number;
  binding.control = control;
  binding.meaning = meaning;
  binding.line = 1;
  return binding;
}

// One message for a wrong count of words, too few as in "cc 1 7" or too many as in "cc 1 7
// Vol1_Regler fader extra".
constexpr const char* Expected =
    "expected: note|cc, channel, number, control and a meaning if any; or bend, channel, control";

// With no meaning given, cc and bend read as a fader and note as a click. A bend has no number and
// keeps 0; `shift` stands where the control would and leaves the control empty. The ends of the
// ranges are taken (channel 16, numbers 0 and 127) and the next values refused (0 and 17, 128). A
// number has to fill its word, so "7x" is refused whole and not read as 7.
const LineCase LineCases[] = {
    {"cc 1 7 Vol1_Regler", bound(Kind::Control, 1, 7, "Vol1_Regler", Meaning::Fader)},
    {"note 16 127 PlayButton2", bound(Kind::Note, 16, 127, "PlayButton2", Meaning::Click)},
    {"  note 2 14   Cue_button2 right  ", bound(Kind::Note, 2, 14, "Cue_button2", Meaning::Right)},
    {"cc 1 16 D1_Faster_button jog", bound(Kind::Control, 1, 16, "D1_Faster_button", Meaning::Jog)},
    {"cc 3 0 D2_Pitch_Regler jog-signed",
     bound(Kind::Control, 3, 0, "D2_Pitch_Regler", Meaning::JogSigned)},
    {"cc 1 64 Lock1 click", bound(Kind::Control, 1, 64, "Lock1", Meaning::Click)},
    {"note 1 64 shift", bound(Kind::Note, 1, 64, "", Meaning::Modifier)},
    {"bend 1 D1_Pitch_Regler", bound(Kind::Bend, 1, 0, "D1_Pitch_Regler", Meaning::Fader)},
    {"bend 16 Vol2_Regler fader", bound(Kind::Bend, 16, 0, "Vol2_Regler", Meaning::Fader)},
    {"note 2 25 BPM_Counter2", bound(Kind::Note, 2, 25, "BPM_Counter2", Meaning::Click)},
    {"bend 1 D1_Faster_button jog", std::nullopt, "a pitch bend is a fader"},
    {"bend 17 D1_Pitch_Regler", std::nullopt, "the channel \"17\" is not 1 to 16"},
    {"bend 1", std::nullopt, Expected},
    {"pitchbend 1 0 D1_Pitch_Regler", std::nullopt, "\"pitchbend\" is neither note, cc nor bend"},
    {"cc 0 7 Vol1_Regler", std::nullopt, "the channel \"0\" is not 1 to 16"},
    {"cc 17 7 Vol1_Regler", std::nullopt, "the channel \"17\" is not 1 to 16"},
    {"cc 1 128 Vol1_Regler", std::nullopt, "the number \"128\" is not 0 to 127"},
    {"cc 1 7x Vol1_Regler", std::nullopt, "the number \"7x\" is not 0 to 127"},
    {"cc 1 7 Vol1_Regler loud", std::nullopt, "\"loud\" is no meaning"},
    {"note 1 64 shift click", std::nullopt, "the modifier takes no meaning"},
    {"cc 1 7", std::nullopt, Expected},
    {"cc 1 7 Vol1_Regler fader extra", std::nullopt, Expected},
};

class MappingLine : public testing::TestWithParam<LineCase> {};

// A line gives either one binding or one problem, never both, so each branch also checks that the
// other list is empty.
TEST_P(MappingLine, ReadsAsItsBindingOrNamesItsProblem) {
  const LineCase& c = GetParam();
  const midi::Mapping mapping = midi::ParseMapping(c.line);
  if (c.binding) {
    // Stops the test here on a wrong count, since `front()` of an empty list is undefined.
    ASSERT_EQ(mapping.bindings.size(), 1u);
    EXPECT_EQ(mapping.bindings.front(), *c.binding);
    EXPECT_TRUE(mapping.problems.empty());
  } else {
    EXPECT_TRUE(mapping.bindings.empty());
    ASSERT_EQ(mapping.problems.size(), 1u);
    EXPECT_EQ(mapping.problems.front(), (midi::Problem{1, c.problem}));
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, MappingLine, testing::ValuesIn(LineCases));

// Compares bindings and not text, because the written line may differ from the row: extra spaces
// need not come back, nor a `fader` that is the default anyway.
TEST(MappingLines, AreWrittenBackAsLinesThatReadTheSame) {
  for (const LineCase& c : LineCases) {
    // A row with a problem has no binding to write.
    if (!c.binding) continue;
    const midi::Mapping again = midi::ParseMapping(midi::BindingLine(*c.binding));
    ASSERT_EQ(again.bindings.size(), 1u) << c.line;
    EXPECT_EQ(again.bindings.front(), *c.binding) << c.line;
  }
}

TEST(Mapping, BadLinesAreCountedFromOneAndTheOthersLoad) {
  const midi::Mapping mapping = midi::ParseMapping(
      "# a heading\n"
      "\n"
      "cc 1 7 Vol1_Regler\n"
      "cc one 7 Vol2_Regler\n"
      "note 1 11 PlayButton1\r\n"
      "knob 2 3 Vol2_Regler\n"
      "note 2 11 PlayButton2");
  ASSERT_EQ(mapping.bindings.size(), 3u);
  EXPECT_EQ(mapping.bindings[0].line, 3);
  EXPECT_EQ(mapping.bindings[1].line, 5);
  // The carriage return must not stay on the name, or no control would match it.
  EXPECT_EQ(mapping.bindings[1].control, "PlayButton1");
  EXPECT_EQ(mapping.bindings[2].line, 7);
  ASSERT_EQ(mapping.problems.size(), 2u);
  // A word in place of the channel and an unknown kind each cost their own line; the lines after
  // them still load.
  EXPECT_EQ(mapping.problems[0].line, 4);
  EXPECT_EQ(mapping.problems[1].line, 6);
}

TEST(Mapping, TheDefaultMappingReadsWithoutProblemsAndBindsEachPartOnce) {
  const midi::Mapping mapping = midi::ParseMapping(midi::DefaultMappingText());
  EXPECT_TRUE(mapping.problems.empty());
  // A lower bound, so that an empty or cut text cannot pass by having no problems.
  EXPECT_GT(mapping.bindings.size(), 30u);
  // Compares each pair once, with j starting after i so that no binding meets itself. A failure
  // names both lines of the text.
  for (std::size_t i = 0; i < mapping.bindings.size(); ++i)
    for (std::size_t j = i + 1; j < mapping.bindings.size(); ++j)
      EXPECT_FALSE(midi::SamePart(mapping.bindings[i], mapping.bindings[j]))
          << "lines " << mapping.bindings[i].line << " and " << mapping.bindings[j].line;
}

}  // namespace
