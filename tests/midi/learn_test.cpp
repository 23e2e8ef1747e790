// Learn mode and the mapping file in the whole console: Ctrl+L, the next part moved bound to
// the next control pressed, the file written again with every other line kept; the lines that
// cannot be read reported once at the start.
#include <gtest/gtest.h>

#include "support/case_name.h"

#include <fstream>
#include <sstream>
#include <string>

#include "base/virtual_keys.h"
#include "midi/mapping.h"
#include "midi_console.h"

namespace midi_test {
namespace {

using console_test::ConsoleSetup;
using console_test::TwoDeckConsole;

// These tests run learn mode end to end: they build a whole console, send it controller messages,
// press controls at window coordinates, then read back the mapping file, the caption and the
// trace. A learned line takes three steps in order: Ctrl+L, a message that names the part, a press
// that names the control. A fixture holds the console and a trace reader, and derived fixtures add
// table rows or a mapping file that is there at the start. The last test has no part in learning
// and builds its own console, since it must look at it before the first tick.
constexpr std::uint16_t KeyL = 'L';
const ui::ShiftState Ctrl = ui::Shift::Ctrl;

// Reads in binary so that line ends are compared byte for byte. A file that is not there gives an
// empty string, and a later `substr` past the default text then throws and fails the test.
std::string fileText(const TwoDeckConsole& console) {
  std::ifstream in(console.midiMappingPath(), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text is part of the setup, so the mapping is there before the console is built; without it
// the tests start with no mapping file.
ConsoleSetup withMapping(const std::string& text) {
  ConsoleSetup setup;
  setup.midiMapping = text;
  return setup;
}

class Learn : public testing::Test {
 protected:
  // The ticks let start-up finish, so what a test sees later comes from its own input.
  explicit Learn(ConsoleSetup setup = {}) : console(std::move(setup)) { console.tick(100); }
  // A failed ASSERT here returns from this helper alone; the test that called it runs on with the
  // failure recorded.
  void startLearning() {
    console.key(KeyL, Ctrl);
    ASSERT_TRUE(console.form().midiLearning());
  }
  TwoDeckConsole console;
  // Keeps a reference to `console`, so it stays declared after it and is destroyed before it.
  TraceReader trace{console};
};

TEST_F(Learn, CtrlLStartsAndEndsItWithItsSignOnTheWindow) {
  // Taken before learning starts, because the sign is added to it and must be gone again at the
  // end.
  const std::string caption = console.form().caption();
  console.key(KeyL, Ctrl);
  EXPECT_TRUE(console.form().midiLearning());
  EXPECT_EQ(console.form().caption(), caption + " - MIDI learn");
  console.key(KeyL, Ctrl);
  EXPECT_FALSE(console.form().midiLearning());
  EXPECT_EQ(console.form().caption(), caption);
  console.key(KeyL);
  EXPECT_FALSE(console.form().midiLearning()) << "L alone is no key of learn mode";
}

TEST_F(Learn, BindsTheNextPartMovedToTheNextControlPressedAndWritesTheFile) {
  startLearning();
  // Drops the start-up lines, so that the next `fresh()` holds just what the messages caused.
  trace.fresh();
  // Taken while learning, so it already ends in the learn sign; the part moved is added behind
  // that.
  const std::string caption = console.form().caption();
  // Two values of one knob in a single batch still count as one part, and one line is written for
  // them.
  console.midi({cc(5, 3, 40), cc(5, 3, 41)});
  EXPECT_TRUE(trace.fresh().empty()) << "a message moved the console while learning";
  EXPECT_EQ(console.form().caption(), caption + ": cc 5 3");
  console.click(console.form().Vol2_Regler);
  EXPECT_EQ(console.form().caption(), caption);
  const std::string text = fileText(console);
  // There was no file, so the default mapping is written out first and the learned line follows
  // it. A file holding the learned line alone would lose the default bindings at the next start.
  EXPECT_TRUE(text.starts_with(midi::DefaultMappingText()));
  EXPECT_EQ(text.substr(midi::DefaultMappingText().size()), "cc 5 3 Vol2_Regler\n");
  // Learning has to end here, or the next messages would name a part to bind and not move the
  // fader.
  console.key(KeyL, Ctrl);
  console.midi({cc(5, 3, 127)});
  console.midi({cc(5, 3, 0)});
  // Value 0 is the lower end of the track, where the knob's top is 185.
  EXPECT_EQ(console.form().Vol2_Regler.top(), 185) << "the learned part moves its fader";
}

struct LearnCase {
  const char* name;
  platform::MidiMessage moved;
  // A function and not a reference, because the table is built before any console exists.
  ui::Control& (*pressed)(app::TForm1&);
  ui::MouseButton button;
  // Without its line end, which the test adds.
  const char* line;
};

// The kind of message, its value and the control together choose the meaning. On a button, a
// control change of 127 gives `click`, 63 gives `jog` and 1 gives `jog-signed`; on a fader, the
// value 10 gives a line with no meaning word. The control written can differ from the one pressed:
// the arrow Bild_hoch_D2 is written as D2_Faster_button.
const LearnCase LearnCases[] = {
    {"ANoteOnAButtonClicksIt", noteOn(3, 9),
     [](app::TForm1& f) -> ui::Control& { return f.Skip_fw2; }, ui::MouseButton::Left,
     "note 3 9 Skip_fw2"},
    {"ARightPressOnCueSetsTheCuePoint", noteOn(3, 10),
     [](app::TForm1& f) -> ui::Control& { return f.Cue_button1; }, ui::MouseButton::Right,
     "note 3 10 Cue_button1 right"},
    {"AKnobOnAnArrowIsItsDecksJog", cc(4, 1, 1),
     [](app::TForm1& f) -> ui::Control& { return f.Bild_hoch_D2; }, ui::MouseButton::Left,
     "cc 4 1 D2_Faster_button jog-signed"},
    {"ACentredKnobOnANudgeButtonIsAJog", cc(4, 2, 63),
     [](app::TForm1& f) -> ui::Control& { return f.D1_slower_button; }, ui::MouseButton::Left,
     "cc 4 2 D1_slower_button jog"},
    {"AControlChangeOnAButtonClicksIt", cc(4, 3, 127),
     [](app::TForm1& f) -> ui::Control& { return f.Monitor1_Panel; }, ui::MouseButton::Left,
     "cc 4 3 Monitor1_Panel click"},
    {"AKnobOnThePitchFaderIsItsFader", cc(4, 4, 10),
     [](app::TForm1& f) -> ui::Control& { return f.D1_Pitch_Regler; }, ui::MouseButton::Left,
     "cc 4 4 D1_Pitch_Regler"},
    {"APitchBendOnThePitchFaderIsItsFader", bend(5, 9000),
     [](app::TForm1& f) -> ui::Control& { return f.D2_Pitch_Regler; }, ui::MouseButton::Left,
     "bend 5 D2_Pitch_Regler"},
    {"ANoteOnTheBpmCounterTapsIt", noteOn(4, 30),
     [](app::TForm1& f) -> ui::Control& { return f.BPM_Counter1; }, ui::MouseButton::Left,
     "note 4 30 BPM_Counter1"},
};

class LearnedLine : public Learn, public testing::WithParamInterface<LearnCase> {};

TEST_P(LearnedLine, SaysWhatThePartDoesOnThatControl) {
  const LearnCase& c = GetParam();
  startLearning();
  console.midi({c.moved});
  ui::Control& pressed = c.pressed(console.form());
  const ui::Point at = TwoDeckConsole::centreOf(pressed);
  // Press and release go to the same point with the row's button, so a right press is learned as
  // `right`.
  console.press(at.x, at.y, c.button);
  console.release(at.x, at.y, c.button);
  const std::string text = fileText(console);
  // Compares all that follows the default text, so a second line written by the release would fail
  // too.
  EXPECT_EQ(text.substr(midi::DefaultMappingText().size()), std::string(c.line) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Parts, LearnedLine, testing::ValuesIn(LearnCases),
                         test_support::CaseName());

// Three ways to learn nothing, in order: a press before any part moved, a press on a label with a
// note moved, and a press on a fader, which a note cannot drive.
TEST_F(Learn, APressWithNoPartMovedOrOnAControlOfNoMeaningLearnsNothing) {
  startLearning();
  console.click(console.form().PlayButton1);
  console.midi({noteOn(3, 9)});
  console.click(console.form().SongName1);
  console.click(console.form().Vol1_Regler);
  // The first learned line creates the file, so its absence shows that none was learned.
  EXPECT_FALSE(std::filesystem::exists(console.midiMappingPath()));
}

// While learning, a press on a console control binds it (a part moved) or does nothing: held
// as a finger holds it, with a drag, it never plays, steps, bends or moves anything.
TEST_F(Learn, APressOnAControlBindsOrDoesNothingAndNeverActs) {
  struct Press {
    ui::Control& (*control)(app::TForm1&);
    ui::MouseButton button;
  };
  const Press Presses[] = {
      {[](app::TForm1& f) -> ui::Control& { return f.PlayButton1; }, ui::MouseButton::Left},
      {[](app::TForm1& f) -> ui::Control& { return f.Cue_button1; }, ui::MouseButton::Right},
      {[](app::TForm1& f) -> ui::Control& { return f.Skip_fw2; }, ui::MouseButton::Left},
      {[](app::TForm1& f) -> ui::Control& { return f.D1_Faster_button; }, ui::MouseButton::Left},
      {[](app::TForm1& f) -> ui::Control& { return f.Vol1_Regler; }, ui::MouseButton::Left},
      {[](app::TForm1& f) -> ui::Control& { return f.Crossfade_Regler; }, ui::MouseButton::Left},
  };
  startLearning();
  trace.fresh();
  // Counted up before use, so the first note is 31. A new number for each press keeps a later line
  // from replacing an earlier one.
  int note = 30;
  // The round without a part comes first, while no part has been moved yet.
  for (const bool moved : {false, true}) {
    for (const Press& press : Presses) {
      if (moved) console.midi({noteOn(3, ++note)});
      const ui::Point at = TwoDeckConsole::centreOf(press.control(console.form()));
      // The move must report the same button as the press, or it would not be a drag with that
      // button.
      const ui::ShiftState held =
          press.button == ui::MouseButton::Left ? ui::Shift::Left : ui::Shift::Right;
      console.press(at.x, at.y, press.button);
      // Time passes with the button down, so anything that starts or repeats during a hold would
      // show in the trace.
      console.tick(80);
      // Ten pixels on both axes, so that a vertical and a horizontal fader would each have
      // followed.
      console.moveTo(at.x + 10, at.y + 10, held);
      console.release(at.x + 10, at.y + 10, press.button);
      console.tick(200);
      EXPECT_TRUE(trace.fresh().empty())
          << press.control(console.form()).name() << (moved ? " with a part moved" : "");
    }
  }
  // The knobs are checked as well as the trace, in case one moved without sending anything; these
  // are their places at the start.
  EXPECT_EQ(console.form().Vol1_Regler.top(), 91);
  EXPECT_EQ(console.form().Crossfade_Regler.left(), 287);
  // The buttons that take a note were bound by it.
  const std::string text = fileText(console);
  // Notes 31 to 36 went to the six controls in table order. The first three gave lines; 34 to 36
  // met a nudge button and two faders, which take no note, and left nothing.
  EXPECT_EQ(text.substr(midi::DefaultMappingText().size()),
            "note 3 31 PlayButton1\nnote 3 32 Cue_button1 right\nnote 3 33 Skip_fw2\n");
}

class LearnOverAFile : public Learn {
 protected:
  // Two lines name the part cc 1 7, so replacing just the first one found would show.
  LearnOverAFile()
      : Learn(withMapping("# my controller\n"
                          "cc 1 7 Vol1_Regler\n"
                          "cc 1 7 PlayButton9\n"
                          "note 1 11 PlayButton1\n")) {}
};

TEST_F(LearnOverAFile, ReplacesTheLinesOfThatPartAndKeepsEveryOtherLine) {
  startLearning();
  console.midi({cc(1, 7, 20)});
  console.click(console.form().Monitor_Volume_Regler);
  // Both cc 1 7 lines are gone and the new one stands at the end, not in their place. The default
  // text is not added, because a file was already there.
  EXPECT_EQ(fileText(console),
            "# my controller\n"
            "note 1 11 PlayButton1\n"
            "cc 1 7 Monitor_Volume_Regler\n");
}

TEST(MappingFile, LinesThatCannotBeReadAreReportedOnceTogetherAndTheOthersAreInUse) {
  ConsoleSetup setup;
  setup.midiMapping =
      "cc 1 7 Vol1_Regler\n"
      "note 1 11 NoSuchButton\n"
      "cc 1 8 PlayButton1\n"
      "note 1 12 Pause_button1\n"
      "knob 1 1 Vol2_Regler\n";
  TwoDeckConsole console(std::move(setup));
  EXPECT_TRUE(console.host().errorReports().empty()) << "reported before the console is shown";
  console.tick(1);
  ASSERT_EQ(console.host().errorReports().size(), 1u);
  // Problems of wording and problems of controls come in one message, in line order.
  EXPECT_EQ(console.host().errorReports().front().message,
            "Some lines of the MIDI mapping midi.txt cannot be read; the other lines are in use.\n"
            "line 2: no control is named \"NoSuchButton\"\n"
            "line 3: \"PlayButton1\" cannot take \"fader\"\n"
            "line 5: \"knob\" is neither note, cc nor bend");
  console.tick(100);
  console.midi({noteOn(1, 12)});
  EXPECT_EQ(console.form().Pause_button1.tag(), 1) << "a good line after a bad one is in use";
  // The file has no line for note 2 11, so the note must do nothing.
  console.midi({noteOn(2, 11)});
  EXPECT_EQ(console.form().Pause_button2.tag(), 0) << "the default mapping stands in for a file";
  // A long run after the first report shows that it is not repeated.
  console.tick(1000);
  EXPECT_EQ(console.host().errorReports().size(), 1u);
}

}  // namespace
}  // namespace midi_test
