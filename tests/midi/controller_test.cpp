// The controller in the whole console on the simulated studio, each message held against what
// the hand does to the same control: the same trace, the same controls.
#include "midi/controller.h"

#include <gtest/gtest.h>

#include "support/case_name.h"

#include <functional>
#include <string>
#include <vector>

#include "midi/takeover.h"
#include "midi_console.h"
#include "sim/trace.h"

namespace midi_test {
namespace {

using console_test::ConsoleFixture;
using console_test::TwoDeckConsole;

// The state a click or a drag may change besides the trace.
std::string controlsOf(TwoDeckConsole& console) {
  const deck::Decks& decks = console.form().decks();
  std::string text;
  for (const deck::Deck* deck : {&decks.deck1, &decks.deck2}) {
    // One line per deck in a fixed order, so that two consoles can be compared as plain text and a
    // failure shows which value differs. A knob gives its place and its tag, since the two are
    // separate values on the control.
    text += "pause " + std::to_string(deck->pauseButton.tag()) + " lock " +
            std::to_string(deck->lock.tag()) + " cue " + std::to_string(deck->cuePoint.tag()) +
            " " + deck->cuePoint.caption() + " monitor " + std::to_string(deck->monitorOn) +
            " ratio " + std::to_string(deck->pitchRatio) + " pitch " +
            std::to_string(deck->pitchKnob.top()) + "/" + std::to_string(deck->pitchKnob.tag()) +
            " " + deck->pitchText.caption() + " bpm " + deck->bpm.caption() + " volume " +
            std::to_string(deck->volumeKnob.top()) + "/" + std::to_string(deck->volumeKnob.tag()) +
            " " + deck->volumeText.caption() + "\n";
  }
  app::TForm1& f = console.form();
  // The master and monitor knobs run up and down and are read by their top; the crossfader runs
  // sideways and is read by its left edge.
  text += "master " + std::to_string(f.Master_Volume_Regler.top()) + " " +
          f.Master_Volume.caption() + " monitor " + std::to_string(f.Monitor_Volume_Regler.top()) +
          " " + f.Monitor_Volume.caption() + " crossfade " +
          std::to_string(f.Crossfade_Regler.left()) + "/" +
          std::to_string(f.Crossfade_Regler.tag());
  return text;
}

// Two consoles with their players found: one the hand moves, one the controller.
class HandAndController : public testing::Test {
 protected:
  // Both consoles get the same tick, and then both traces are read once and thrown away, so that
  // the first fresh() in a test returns only what that test caused.
  HandAndController() {
    hand.tick(100);
    controller.tick(100);
    handTrace.fresh();
    controllerTrace.fresh();
  }
  TwoDeckConsole hand;
  TwoDeckConsole controller;
  // A reader refers to its console and counts the lines already handed out, so it is declared
  // after the console. Each line is returned by one fresh() only; a second call in a row gives
  // nothing.
  TraceReader handTrace{hand};
  TraceReader controllerTrace{controller};
};

// A button of the default mapping: its note and the control the hand clicks.
struct ButtonCase {
  const char* name;
  int channel, note;
  // A plain function instead of a pointer to the control, because the table exists before any form
  // does. Called on either console's form, it finds the same control there.
  ui::Control& (*of)(app::TForm1&);
};

// The channel picks the deck and the note picks the button: note 11 is PlayButton1 on channel 1
// and PlayButton2 on channel 2.
const ButtonCase ButtonCases[] = {
    {"PlayButton1", 1, 11, [](app::TForm1& f) -> ui::Control& { return f.PlayButton1; }},
    {"PlayButton2", 2, 11, [](app::TForm1& f) -> ui::Control& { return f.PlayButton2; }},
    {"Pause_button1", 1, 12, [](app::TForm1& f) -> ui::Control& { return f.Pause_button1; }},
    {"Pause_button2", 2, 12, [](app::TForm1& f) -> ui::Control& { return f.Pause_button2; }},
    {"Cue_button1", 1, 13, [](app::TForm1& f) -> ui::Control& { return f.Cue_button1; }},
    {"Lock1", 1, 15, [](app::TForm1& f) -> ui::Control& { return f.Lock1; }},
    {"lock2", 2, 15, [](app::TForm1& f) -> ui::Control& { return f.lock2; }},
    {"Save1", 1, 16, [](app::TForm1& f) -> ui::Control& { return f.Save1; }},
    {"To_Device1", 1, 17, [](app::TForm1& f) -> ui::Control& { return f.To_Device1; }},
    {"To_Device2", 2, 17, [](app::TForm1& f) -> ui::Control& { return f.To_Device2; }},
    {"Monitor1_Panel", 1, 18, [](app::TForm1& f) -> ui::Control& { return f.Monitor1_Panel; }},
    {"Monitor2_Panel", 2, 18, [](app::TForm1& f) -> ui::Control& { return f.Monitor2_Panel; }},
    {"Skip_bw1", 1, 19, [](app::TForm1& f) -> ui::Control& { return f.Skip_bw1; }},
    {"Skip_fw2", 2, 20, [](app::TForm1& f) -> ui::Control& { return f.Skip_fw2; }},
    {"Ruecklauf1", 1, 21, [](app::TForm1& f) -> ui::Control& { return f.Ruecklauf1; }},
    {"Vorlauf2", 2, 22, [](app::TForm1& f) -> ui::Control& { return f.Vorlauf2; }},
    {"Cue1_rueck", 1, 23, [](app::TForm1& f) -> ui::Control& { return f.Cue1_rueck; }},
    {"Cue2_vor", 2, 24, [](app::TForm1& f) -> ui::Control& { return f.Cue2_vor; }},
};

// HandAndController already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class ButtonNote : public HandAndController, public testing::WithParamInterface<ButtonCase> {};

// Twice, so that the toggles and the steps show their second press as well; the release of the
// note does nothing.
TEST_P(ButtonNote, ActsAsAClickOnItsControl) {
  const ButtonCase& c = GetParam();
  for (int press = 0; press < 2; ++press) {
    hand.click(c.of(hand.form()));
    // Press and release go in one batch, so a release that acted would show as an extra line in
    // the trace or as a control that differs.
    controller.midi({noteOn(c.channel, c.note), noteOff(c.channel, c.note)});
  }
  const Lines clicked = handTrace.fresh();
  EXPECT_EQ(controllerTrace.fresh(), clicked);
  EXPECT_EQ(controlsOf(controller), controlsOf(hand));
  // The song file is compared on its own because neither the trace nor controlsOf holds its bytes;
  // the row for Save1 is in the table.
  EXPECT_EQ(controller.songFileBytes(), hand.songFileBytes());
}

INSTANTIATE_TEST_SUITE_P(DefaultMapping, ButtonNote, testing::ValuesIn(ButtonCases),
                         test_support::CaseName());

// On channel 1, note 13 is the left click on Cue_button1 and note 14 its right press.
TEST_F(HandAndController, TheCuesSecondNoteSetsTheCuePointAsTheRightPressDoes) {
  // Every tick is given to both consoles before the next action, so that both decks have played
  // equally long when the cue point is set.
  hand.tick(1300);
  controller.tick(1300);
  hand.click(hand.form().PlayButton1);
  controller.midi({noteOn(1, 11)});
  hand.tick(700);
  controller.tick(700);
  // Drops the lines of starting to play; the comparison below covers the cue press alone.
  handTrace.fresh();
  controllerTrace.fresh();
  hand.rightPress(hand.form().Cue_button1);
  controller.midi({noteOn(1, 14)});
  EXPECT_EQ(controllerTrace.fresh(), handTrace.fresh());
  // Without this, two consoles that both ignored the press would pass as equal.
  EXPECT_NE(controller.form().CuePoint1.tag(), 0);
  EXPECT_EQ(controlsOf(controller), controlsOf(hand));
}

// A channel message with a data byte of 0x80 or more is no message: nothing moves, nothing
// plays, as if it never came. Each kind is swept over every value, so that a fader would pass
// its knob if the top bit were masked off.
TEST_F(HandAndController, AMessageWithADataByteOfEightBitsIsNoMessage) {
  struct Broken {
    const char* what;
    platform::MidiMessage (*at)(int value);
  };
  const Broken Cases[] = {
      {"90 8B FF, PlayButton1's note with its top bit",
       [](int) -> platform::MidiMessage { return bytes(0x90, 0x8B, 0xFF); }},
      {"90 0B 80+, PlayButton1 at a velocity over 127",
       [](int v) -> platform::MidiMessage { return bytes(0x90, 0x0B, 0x80 | v); }},
      {"B0 8A 8A+, the master's controller with its top bit",
       [](int v) -> platform::MidiMessage { return bytes(0xB0, 0x8A, 0x80 | v); }},
      {"B0 0A 80+, the master over 127",
       [](int v) -> platform::MidiMessage { return bytes(0xB0, 0x0A, 0x80 | v); }},
  };
  for (const Broken& c : Cases) {
    for (int value = 0; value < 128; ++value) controller.midi({c.at(value)});
    for (int value = 127; value >= 0; --value) controller.midi({c.at(value)});
    EXPECT_TRUE(controllerTrace.fresh().empty()) << c.what;
  }
  EXPECT_EQ(controlsOf(controller), controlsOf(hand));
}

// A fader of the default mapping: its controller number on channel 1 or 2, its knob.
struct FaderCase {
  const char* name;
  int channel, number;
  ui::Control& (*of)(app::TForm1&);
  // Set for the crossfader alone. It selects the left edge instead of the top, the other track's
  // ends and the axis of the drag.
  bool horizontal = false;
};

const FaderCase FaderCases[] = {
    {"Vol1", 1, 7, [](app::TForm1& f) -> ui::Control& { return f.Vol1_Regler; }},
    {"Vol2", 2, 7, [](app::TForm1& f) -> ui::Control& { return f.Vol2_Regler; }},
    {"Master", 1, 10, [](app::TForm1& f) -> ui::Control& { return f.Master_Volume_Regler; }},
    {"Monitor", 1, 11, [](app::TForm1& f) -> ui::Control& { return f.Monitor_Volume_Regler; }},
    {"Crossfader", 1, 8, [](app::TForm1& f) -> ui::Control& { return f.Crossfade_Regler; }, true},
    {"Pitch1", 1, 9, [](app::TForm1& f) -> ui::Control& { return f.D1_Pitch_Regler; }},
    {"Pitch2", 2, 9, [](app::TForm1& f) -> ui::Control& { return f.D2_Pitch_Regler; }},
};

class FaderValue : public HandAndController, public testing::WithParamInterface<FaderCase> {
 protected:
  // Tops grow downwards, so on the upright tracks the place falls from 185 to 67 as the value
  // rises, while the crossfader's place rises from 226 to 348.
  int at0() const { return GetParam().horizontal ? 226 : 185; }
  int at127() const { return GetParam().horizontal ? 348 : 67; }
  int placeOf(TwoDeckConsole& console) {
    const ui::Control& knob = GetParam().of(console.form());
    return GetParam().horizontal ? knob.left() : knob.top();
  }
  // The hardware swept from 0 up past the knob, so that it has taken the knob over.
  void takeOver() {
    std::vector<platform::MidiMessage> sweep;
    // Each value goes in a batch of its own, and the sweep stops at the first whose place is the
    // knob's, which is where the knob is taken over. The 128 values are more than the pixels of
    // either track, 119 and 123, so no place is stepped over.
    for (int value = 0; value <= 127; ++value) {
      controller.midi({cc(GetParam().channel, GetParam().number, value)});
      if (midi::PlaceFor(value, at0(), at127()) == placeOf(controller)) return;
    }
  }
};

// Each value, held against a drag of the hand to the same place: the same messages to the
// card for that place, the same knob, texts and rates.
TEST_P(FaderValue, PlacesTheKnobAsADragToThatPlaceWould) {
  const FaderCase& c = GetParam();
  takeOver();
  // Stops here if the sweep had no effect, since the comparisons below need a knob that follows.
  // It also reads away the sweep's lines, so that the first value starts with an empty trace.
  ASSERT_FALSE(controllerTrace.fresh().empty()) << "the hardware never took the knob over";
  // The values leap about the track, from 127 straight to 0 for one: a knob once taken over
  // follows over any distance.
  for (const int value : {127, 0, 64, 100, 1, 37}) {
    // For example, 64 asks for place 126 on an upright track and 287 on the crossfader's.
    const int place = midi::PlaceFor(value, at0(), at127());
    dragKnobTo(hand, c.of(hand.form()), c.horizontal, place);
    controller.midi({cc(c.channel, c.number, value)});
    const Lines placed = controllerTrace.fresh();
    const Lines dragged = handTrace.fresh();
    // An empty list would match the end of any drag, so it has to be ruled out before the
    // comparison.
    ASSERT_FALSE(placed.empty()) << "value " << value;
    // Keeps the subtraction from dragged.end() below inside the list.
    ASSERT_GE(dragged.size(), placed.size());
    // A drag passes through a press and a first move before it arrives, so it may write more lines
    // than a single placement; only its last lines, as many as the controller caused, are
    // compared.
    EXPECT_EQ(placed,
              Lines(dragged.end() - static_cast<std::ptrdiff_t>(placed.size()), dragged.end()))
        << "value " << value;
    EXPECT_EQ(placeOf(controller), place);
    EXPECT_EQ(controlsOf(controller), controlsOf(hand)) << "value " << value;
  }
}

// Soft takeover: from the start no knob stands where the hardware is.
TEST_P(FaderValue, MovesNothingUntilTheHardwareHasPassedTheKnob) {
  const FaderCase& c = GetParam();
  const int start = placeOf(controller);
  // The end sent second must ask for a place other than the knob's, or there would be no movement
  // to see. That is 127, unless the knob already stands at that end, and then it is 0.
  const int beyond = midi::PlaceFor(127, at0(), at127()) == start ? 0 : 127;
  // The opposite end goes first, so that the second message has to cross the knob.
  const int away = beyond == 127 ? 0 : 127;
  controller.midi({cc(c.channel, c.number, away)});
  EXPECT_TRUE(controllerTrace.fresh().empty());
  EXPECT_EQ(placeOf(controller), start);
  // One leap from end to end counts as passing the knob; no message needs to land on it.
  controller.midi({cc(c.channel, c.number, beyond)});
  EXPECT_FALSE(controllerTrace.fresh().empty());
  EXPECT_EQ(placeOf(controller), midi::PlaceFor(beyond, at0(), at127()));
}

TEST_P(FaderValue, LetsTheKnobGoOnceTheHandMovedItElsewhere) {
  const FaderCase& c = GetParam();
  takeOver();
  // Brings the knob and the hardware to the same end, so that the drag that follows is what parts
  // them.
  controller.midi({cc(c.channel, c.number, 127)});
  dragKnobTo(controller, c.of(controller.form()), c.horizontal, midi::PlaceFor(64, at0(), at127()));
  controllerTrace.fresh();
  // On an upright track the knob now stands at 126, while the hardware goes from 67 to 74. Both
  // places lie on the same side of the knob, so it has not been passed and must stay.
  controller.midi({cc(c.channel, c.number, 120)});
  EXPECT_TRUE(controllerTrace.fresh().empty()) << "the knob jumped back to the hardware";
  EXPECT_EQ(placeOf(controller), midi::PlaceFor(64, at0(), at127()));
}

// A flood in one batch: the knob placed once, where the last message puts it.
TEST_P(FaderValue, CoalescesAFloodIntoOnePlacement) {
  const FaderCase& c = GetParam();
  takeOver();
  controllerTrace.fresh();
  std::vector<platform::MidiMessage> flood;
  // Steps of 7 modulo 128 run through all 128 values before one repeats, so neighbouring messages
  // ask for different places.
  for (int i = 0; i < 10000; ++i) flood.push_back(cc(c.channel, c.number, (i * 7) % 128));
  controller.midi(flood);
  // 69993 modulo 128 is 105, which stands at 87 on an upright track.
  const int last = (9999 * 7) % 128;
  dragKnobTo(hand, c.of(hand.form()), c.horizontal, midi::PlaceFor(last, at0(), at127()));
  const Lines dragged = handTrace.fresh();
  const Lines placed = controllerTrace.fresh();
  EXPECT_EQ(placeOf(controller), midi::PlaceFor(last, at0(), at127()));
  // The bound is what shows the coalescing: a placement for each message would leave thousands of
  // lines.
  ASSERT_LE(placed.size(), 2u);
  EXPECT_EQ(placed,
            Lines(dragged.end() - static_cast<std::ptrdiff_t>(placed.size()), dragged.end()));
}

INSTANTIATE_TEST_SUITE_P(DefaultMapping, FaderValue, testing::ValuesIn(FaderCases),
                         test_support::CaseName());

// The pitch bend of each deck's channel on its pitch fader (the default mapping): its 14 bits
// spread over the track as a control change's 7, with the same soft takeover.
class BendFader : public HandAndController, public testing::WithParamInterface<int> {
 protected:
  int channel() const { return GetParam(); }
  ui::Control& knobOf(TwoDeckConsole& console) {
    return channel() == 1 ? console.form().D1_Pitch_Regler : console.form().D2_Pitch_Regler;
  }
  static int placeFor(int value) { return midi::PlaceFor(value, 185, 67, midi::BendTop); }
};

TEST_P(BendFader, PlacesThePitchKnobAsADragToThatPlaceWould) {
  // The knob starts at the centre, where the hardware takes it over.
  for (const int value : {8192, 16383, 0, 12000, 1, 5000, 16382}) {
    const int place = placeFor(value);
    dragKnobTo(hand, knobOf(hand), false, place);
    controller.midi({bend(channel(), value)});
    const Lines placed = controllerTrace.fresh();
    const Lines dragged = handTrace.fresh();
    ASSERT_GE(dragged.size(), placed.size());
    EXPECT_EQ(placed,
              Lines(dragged.end() - static_cast<std::ptrdiff_t>(placed.size()), dragged.end()))
        << "value " << value;
    EXPECT_EQ(knobOf(controller).top(), place) << "value " << value;
    EXPECT_EQ(controlsOf(controller), controlsOf(hand)) << "value " << value;
  }
  EXPECT_EQ(placeFor(8192), 126) << "the centre of the bend is the centre of the track";
  EXPECT_EQ(placeFor(8260), 126) << "a step of the knob is 16383 / 118 values, rounded";
  EXPECT_EQ(placeFor(8261), 125);
}

TEST_P(BendFader, MovesNothingUntilTheHardwareHasPassedTheKnob) {
  dragKnobTo(controller, knobOf(controller), false, 100);
  controllerTrace.fresh();
  controller.midi({bend(channel(), 0), bend(channel(), 4000)});
  EXPECT_TRUE(controllerTrace.fresh().empty());
  EXPECT_EQ(knobOf(controller).top(), 100);
  controller.midi({bend(channel(), 16383)});
  EXPECT_FALSE(controllerTrace.fresh().empty());
  EXPECT_EQ(knobOf(controller).top(), 67);
}

INSTANTIATE_TEST_SUITE_P(DefaultMapping, BendFader, testing::Values(1, 2));

// The BPM counters tapped from the controller count as the hand's taps at the same moments.
TEST_F(HandAndController, TheCountersNoteTapsTheTempoAsTheHandDoes) {
  for (const int gap : {400, 400, 400, 400}) {
    hand.click(hand.form().BPM_Counter1);
    controller.midi({noteOn(1, 25), noteOff(1, 25)});
    hand.tick(gap);
    controller.tick(gap);
  }
  controller.midi({noteOn(2, 25)});
  EXPECT_EQ(controller.form().BPM_Counter1.caption(), "150");
  EXPECT_EQ(controlsOf(controller), controlsOf(hand));
  EXPECT_EQ(controller.form().BPM_Counter2.caption(), hand.form().BPM_Counter2.caption())
      << "one tap shows nothing yet";
}

// Taps the console takes late, all in one batch, count at the moments the ports took them in.
TEST_F(HandAndController, TapsTakenLateCountWhenTheyArrived) {
  std::vector<platform::MidiMessage> taps;
  for (int tap = 0; tap < 4; ++tap) {
    taps.push_back(noteOn(1, 25));
    taps.back().atMs = controller.clock().nowMs();
    controller.tick(400);
  }
  controller.midi(taps);
  EXPECT_EQ(controller.form().BPM_Counter1.caption(), "150");
}

// The jog wheels, held against the arrows beside deck 1's pitch fader.
class Jog : public HandAndController {
 protected:
  // The note on channel 1 that changes what the jog does for as long as it is held.
  static constexpr int Modifier = 64;
  // A turn is relative to 64: 65 and 70 turn towards faster, 63 and 60 towards slower.
  void turn(int value) { controller.midi({cc(1, 16, value)}); }
};

TEST_F(Jog, ATurnBendsAsAHeldArrowAndTheRestReleasesIt) {
  // A slow and a fast turn are held against the same arrow, so the bend must not grow with the
  // speed of the turn.
  for (const int value : {65, 70}) {
    hand.press(TwoDeckConsole::centreOf(hand.form().D1_Faster_button).x,
               TwoDeckConsole::centreOf(hand.form().D1_Faster_button).y);
    turn(value);
    // The second turn must add no line, because the hand pressed the arrow only once.
    turn(value);
    EXPECT_EQ(controllerTrace.fresh(), handTrace.fresh()) << "a turn of " << value;
    // Stops 10 ms short of the rest, while the bend still has to hold.
    controller.tick(midi::JogRestMs - 10);
    EXPECT_TRUE(controllerTrace.fresh().empty()) << "released while turning";
    hand.release(TwoDeckConsole::centreOf(hand.form().D1_Faster_button).x,
                 TwoDeckConsole::centreOf(hand.form().D1_Faster_button).y);
    // Together with the tick before, the time since the last turn is now past JogRestMs, and the
    // wheel's rest must write what letting go of the arrow writes.
    controller.tick(midi::JogRestMs);
    EXPECT_EQ(controllerTrace.fresh(), handTrace.fresh()) << "the rest after " << value;
  }
  EXPECT_EQ(controlsOf(controller), controlsOf(hand));
}

// The rate comes back JogRestMs after the last turn, however the turns fell against the rest
// timer's period; each deck's wheel rests on its own.
TEST_F(Jog, TheRateComesBackARestAfterTheLastTurn) {
  const std::string bent = "\"channel\":0,\"param\":4,\"value\":68813";
  const std::string released = "\"channel\":0,\"param\":4,\"value\":65536";
  const auto lastRate = [this](const std::string& rate) {
    const Lines lines = controllerTrace.fresh();
    return std::ranges::any_of(
        lines, [&rate](const std::string& line) { return line.find(rate) != std::string::npos; });
  };
  for (const int gap : {10, 60, 99}) {
    turn(65);
    ASSERT_TRUE(lastRate(bent)) << "gap " << gap;
    controller.tick(gap);
    turn(65);
    controller.tick(midi::JogRestMs - 1);
    EXPECT_FALSE(lastRate(released)) << "released before the rest, gap " << gap;
    controller.tick(1);
    EXPECT_TRUE(lastRate(released)) << "not released at the rest, gap " << gap;
  }
  // Deck 2's wheel turning on does not hold deck 1's bend.
  turn(65);
  controller.tick(50);
  controller.midi({cc(2, 16, 65)});
  controller.tick(midi::JogRestMs - 50);
  EXPECT_TRUE(lastRate(released));
}

TEST_F(Jog, TurningBackBendsTheOtherWay) {
  const ui::Point slower = TwoDeckConsole::centreOf(hand.form().D1_slower_button);
  // The arrow stays pressed and no time passes, so only the start of the bend is compared.
  hand.press(slower.x, slower.y);
  turn(60);
  EXPECT_EQ(controllerTrace.fresh(), handTrace.fresh());
  // The bend shows in the trace, while PitchRatio1 is still expected to be 0x10000.
  EXPECT_EQ(controller.state().PitchRatio1, 0x10000);
}

TEST_F(Jog, WithTheModifierHeldEachTurnStepsThePitchAsARightClickOnTheArrow) {
  // No note-off follows yet, so the modifier stays held through all four turns.
  controller.midi({noteOn(1, Modifier)});
  for (int step = 0; step < 3; ++step) {
    hand.rightPress(hand.form().D1_Faster_button);
    // 66 is two away from 64, yet it is matched with a single right press: a turn is one step
    // whatever its size.
    turn(66);
  }
  hand.rightPress(hand.form().D1_slower_button);
  turn(63);
  EXPECT_EQ(controllerTrace.fresh(), handTrace.fresh());
  // Three steps up and one down leave two steps up, a tag of 500.
  EXPECT_EQ(controller.form().D1_Pitch_Regler.tag(), 500);
  EXPECT_EQ(controlsOf(controller), controlsOf(hand));
  // The modifier let go: turns bend again.
  controller.midi({noteOff(1, Modifier)});
  turn(65);
  // A step would have changed the tag; a bend leaves the fader where it was.
  EXPECT_EQ(controller.form().D1_Pitch_Regler.tag(), 500);
}

// The lamps of the play, lock and monitor buttons, as note-on and note-off on their numbers.
class Lamps : public ConsoleFixture {
 protected:
  // Hands out the messages sent so far and forgets them, so that each check sees only the lamps
  // changed since the one before.
  std::vector<platform::MidiMessage> sent() {
    std::vector<platform::MidiMessage> lamps = console.midiPorts().sent();
    console.midiPorts().forgetSent();
    return lamps;
  }
};

TEST_F(Lamps, AllStartOutAndLightAsTheConsolesLampsChange) {
  // All six lamps are sent without any tick, deck 1 before deck 2, each deck in the order play,
  // lock, monitor.
  EXPECT_EQ(sent(), (std::vector{noteOff(1, 11), noteOff(1, 15), noteOff(1, 18), noteOff(2, 11),
                                 noteOff(2, 15), noteOff(2, 18)}));
  console.tick(100);
  EXPECT_TRUE(sent().empty()) << "a lamp that did not change was sent again";
  console.midi({noteOn(1, 18)});
  // The answer carries the note that was pressed. It is expected without a tick, while the clicks
  // of the mouse below are each followed by one before the lamps are read.
  EXPECT_EQ(sent(), std::vector{noteOn(1, 18)});
  console.click(form.lock2);
  console.tick(100);
  EXPECT_EQ(sent(), std::vector{noteOn(2, 15)});
  console.click(form.PlayButton1);
  console.tick(100);
  EXPECT_EQ(sent(), std::vector{noteOn(1, 11)});
}

// A lamp is sent only once an output takes it, and each output plugged in gets every lamp at
// once, as the console shows them.
TEST_F(Lamps, AControllerPluggedInWhileADeckPlaysGetsEveryLampAtOnce) {
  console.tick(100);
  sent();
  console.midiPorts().closeOutputs();
  console.click(form.PlayButton1);
  console.tick(100);
  console.midiPorts().openOutput();
  console.tick(100);
  const std::vector Shown{noteOn(1, 11),  noteOff(1, 15), noteOff(1, 18),
                          noteOff(2, 11), noteOff(2, 15), noteOff(2, 18)};
  EXPECT_EQ(sent(), Shown) << "the controller plugged in after the play";
  // Another one beside it.
  console.midiPorts().openOutput();
  console.tick(100);
  EXPECT_EQ(sent(), Shown) << "the second controller";
  console.tick(100);
  EXPECT_TRUE(sent().empty());
}

TEST_F(Lamps, ThePlayLampBlinksWhileTheDeckIsPaused) {
  console.tick(100);
  console.click(form.PlayButton1);
  console.tick(100);
  // Reads away the lamps of the start and of playing, which would otherwise stand before the
  // blink.
  sent();
  console.midi({noteOn(1, 12)});
  console.tick(300);
  console.tick(300);
  // Over the two ticks the play lamp goes out and comes back. The pause note itself gets no lamp
  // message.
  EXPECT_EQ(sent(), (std::vector{noteOff(1, 11), noteOn(1, 11)}));
}

}  // namespace
}  // namespace midi_test
