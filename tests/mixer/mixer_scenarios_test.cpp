// The mixer in the whole console on the simulated studio: drags, presses and clicks at window
// coordinates through the dispatcher, checked against the card's trace and the controls.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "deck/palette.h"
#include "sim/trace.h"
#include "support/console/console_fixture.h"

namespace console_test {
namespace {

using Lines = std::vector<std::string>;
using ui::MouseButton;
using ui::Shift;
using ui::ShiftState;

constexpr ShiftState LeftHeld = Shift::Left;
constexpr int Master = 55;
constexpr int MonitorVolume = 53;
constexpr int TrackBottom = 185;

// The words as the card is told to read them: monitoring off carries the level; monitoring on
// carries the volume and the level's share of it on 0 to 64.
constexpr std::uint32_t unmonitored(int level) {
  return static_cast<std::uint32_t>(level) * 131072 + 0x4080;
}
constexpr std::uint32_t monitored(int volume, int share) {
  return static_cast<std::uint32_t>(volume) * 131072 + 0x4000 + static_cast<std::uint32_t>(share);
}
// Level 51 with monitoring off: each deck's word after start-up.
constexpr std::uint32_t StartWord = unmonitored(51);

std::string channelLine(int channel, std::uint32_t word) {
  return sim::jsonLine({{"card", "channel"}, {"channel", channel}, {"param", 0}, {"value", word}});
}
std::string mixerLine(int control, int steps) {
  return sim::jsonLine({{"card", "mixer"}, {"control", control}, {"value", steps * 257}});
}
// Both decks' words as the crossfader sends them: deck 1's first.
Lines words(std::uint32_t deck1, std::uint32_t deck2) {
  return {channelLine(0, deck1), channelLine(1, deck2)};
}
Lines joined(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
Lines times(int count, const Lines& lines) {
  Lines all;
  for (int i = 0; i < count; ++i) all.insert(all.end(), lines.begin(), lines.end());
  return all;
}

// A fader knob of the main window and the axis it moves on.
struct Knob {
  const char* name;
  ui::Image& (*of)(app::TForm1&);
  bool horizontal = false;
};

// Failures name the knob.
void PrintTo(const Knob& knob, std::ostream* out) {
  *out << knob.name;
}

const Knob Vol1{"Vol1", [](app::TForm1& f) -> ui::Image& { return f.decks().deck1.volumeKnob; }};
const Knob Vol2{"Vol2", [](app::TForm1& f) -> ui::Image& { return f.decks().deck2.volumeKnob; }};
const Knob MonitorKnob{"Monitor",
                       [](app::TForm1& f) -> ui::Image& { return f.Monitor_Volume_Regler; }};
const Knob MasterKnob{"Master",
                      [](app::TForm1& f) -> ui::Image& { return f.Master_Volume_Regler; }};
const Knob Crossfader{"Crossfader", [](app::TForm1& f) -> ui::Image& { return f.Crossfade_Regler; },
                      true};
const Knob VolumeKnobs[] = {Vol1, Vol2, MonitorKnob, MasterKnob};
const Knob AllKnobs[] = {Vol1, Vol2, MonitorKnob, MasterKnob, Crossfader};

// The label over a vertical fader's track; none for the crossfader.
using LabelOf = ui::Label* (*)(app::TForm1&);
ui::Label* noLabel(app::TForm1&) {
  return nullptr;
}

class Mixer : public ConsoleFixture {
 protected:
  // The card's lines since the last call (or the start).
  Lines sent() {
    const Lines all = console.cardTrace();
    Lines fresh(all.begin() + static_cast<std::ptrdiff_t>(seen_), all.end());
    seen_ = all.size();
    return fresh;
  }
  int position(const Knob& knob) {
    return knob.horizontal ? knob.of(form).left() : knob.of(form).top();
  }
  // The left button goes down at the knob's centre, with no move over it before.
  void grab(const Knob& knob) {
    grabbed_ = TwoDeckConsole::centreOf(knob.of(form));
    grabOffset_ = knob.horizontal ? grabbed_.x - position(knob) : grabbed_.y - position(knob);
    console.press(grabbed_.x, grabbed_.y);
  }
  // A move with the left button held (and `keys`) to `d` pixels from the grab point along the
  // knob's axis.
  void dragBy(const Knob& knob, int d, ShiftState keys = {}) {
    if (knob.horizontal)
      console.moveTo(grabbed_.x + d, grabbed_.y, keys | LeftHeld);
    else
      console.moveTo(grabbed_.x, grabbed_.y + d, keys | LeftHeld);
  }
  // A move that puts a knob grabbed at the press point (or anchored there) at `place`.
  void dragTo(const Knob& knob, int place) {
    dragBy(knob, place + grabOffset_ - (knob.horizontal ? grabbed_.x : grabbed_.y));
  }
  // A whole drag: grab, the anchoring move, the knob to `place`, release.
  void drag(const Knob& knob, int place) {
    grab(knob);
    dragBy(knob, 0);
    dragTo(knob, place);
    console.release(grabbed_.x, grabbed_.y);
  }

  ui::Point grabbed_;
  int grabOffset_ = 0;
  std::size_t seen_ = console.cardTrace().size();
};

// Past both ends of each track: the knob stays at the end and every further move sends the
// end's value again.
struct EndsCase {
  const char* name;
  Knob knob;
  int firstEnd;   // Top 67 or Left 226: the top of a track, the crossfader's left end
  int secondEnd;  // Top 185 or Left 348
  Lines atFirstEnd;
  Lines atSecondEnd;
  LabelOf label;
  const char* firstText;
  const char* secondText;
};

class DragPastTheEnds : public Mixer, public ::testing::WithParamInterface<EndsCase> {};

TEST_P(DragPastTheEnds, HoldsTheKnobAndSendsTheEndValueAgain) {
  const EndsCase& c = GetParam();
  grab(c.knob);
  dragBy(c.knob, 0);
  sent();
  dragBy(c.knob, -400);
  dragBy(c.knob, -410);
  EXPECT_EQ(sent(), times(2, c.atFirstEnd));
  EXPECT_EQ(position(c.knob), c.firstEnd);
  if (ui::Label* label = c.label(form)) {
    EXPECT_EQ(label->caption(), c.firstText);
  }
  dragBy(c.knob, 400);
  dragBy(c.knob, 410);
  EXPECT_EQ(sent(), times(2, c.atSecondEnd));
  EXPECT_EQ(position(c.knob), c.secondEnd);
  if (ui::Label* label = c.label(form)) {
    EXPECT_EQ(label->caption(), c.secondText);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Knobs, DragPastTheEnds,
    ::testing::Values(EndsCase{"Vol1", Vol1, 67, 185, words(unmonitored(64), StartWord),
                               words(unmonitored(0), StartWord),
                               [](app::TForm1& f) -> ui::Label* { return &f.Vol1; }, "100", "0"},
                      EndsCase{"Vol2", Vol2, 67, 185, words(StartWord, unmonitored(64)),
                               words(StartWord, unmonitored(0)),
                               [](app::TForm1& f) -> ui::Label* { return &f.Vol2; }, "100", "0"},
                      EndsCase{"Monitor",
                               MonitorKnob,
                               67,
                               185,
                               {mixerLine(MonitorVolume, 20)},
                               {mixerLine(MonitorVolume, -86)},
                               [](app::TForm1& f) -> ui::Label* { return &f.Monitor_Volume; },
                               "20",
                               "-86"},
                      EndsCase{"Master",
                               MasterKnob,
                               67,
                               185,
                               {mixerLine(Master, 14)},
                               {mixerLine(Master, -92)},
                               [](app::TForm1& f) -> ui::Label* { return &f.Master_Volume; },
                               "14",
                               "-92"},
                      EndsCase{"Crossfader", Crossfader, 226, 348, words(StartWord, unmonitored(0)),
                               words(unmonitored(0), StartWord), noLabel, "", ""}),
    CaseName{});

// The telling rows of the level rules, reached by drags: every move sends, also one that
// changes nothing.
struct Move {
  int place;  // the knob's Top, or the crossfader's Left
  Lines lines;
  const char* text;
};

struct RowsCase {
  const char* name;
  Knob knob;
  std::vector<Move> moves;
  LabelOf label;
};

constexpr int atTravel(int k) {
  return TrackBottom - k;
}

class DragRows : public Mixer, public ::testing::WithParamInterface<RowsCase> {};

TEST_P(DragRows, SendAtEveryMove) {
  const RowsCase& c = GetParam();
  grab(c.knob);
  dragBy(c.knob, 0);
  sent();
  for (const Move& move : c.moves) {
    dragTo(c.knob, move.place);
    EXPECT_EQ(position(c.knob), move.place);
    EXPECT_EQ(sent(), move.lines) << "at " << move.place;
    if (ui::Label* label = c.label(form)) {
      EXPECT_EQ(label->caption(), move.text);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Knobs, DragRows,
    ::testing::Values(
        RowsCase{"Master",
                 MasterKnob,
                 {{atTravel(59), {mixerLine(Master, -39)}, "-39"},
                  {atTravel(59), {mixerLine(Master, -39)}, "-39"},
                  {atTravel(0), {mixerLine(Master, -92)}, "-92"},
                  {atTravel(94), {mixerLine(Master, -8)}, "-8"},
                  {atTravel(118), {mixerLine(Master, 14)}, "14"}},
                 [](app::TForm1& f) -> ui::Label* { return &f.Master_Volume; }},
        RowsCase{"Monitor",
                 MonitorKnob,
                 {{atTravel(59), {mixerLine(MonitorVolume, -33)}, "-33"},
                  {atTravel(118), {mixerLine(MonitorVolume, 20)}, "20"},
                  {atTravel(101), {mixerLine(MonitorVolume, 5)}, "5"}},
                 [](app::TForm1& f) -> ui::Label* { return &f.Monitor_Volume; }},
        RowsCase{"Vol1",
                 Vol1,
                 {{atTravel(59), words(unmonitored(32), StartWord), "50"},
                  {atTravel(59), words(unmonitored(32), StartWord), "50"},
                  {atTravel(101), words(unmonitored(55), StartWord), "86"},
                  {atTravel(94), words(unmonitored(51), StartWord), "80"}},
                 [](app::TForm1& f) -> ui::Label* { return &f.Vol1; }},
        // Volumes 8, 24, 40 and 56: the per cent meets a tie and goes to the even neighbour.
        RowsCase{"Vol2Ties",
                 Vol2,
                 {{atTravel(15), words(StartWord, unmonitored(8)), "12"},
                  {atTravel(44), words(StartWord, unmonitored(24)), "38"},
                  {atTravel(74), words(StartWord, unmonitored(40)), "62"},
                  {atTravel(103), words(StartWord, unmonitored(56)), "88"}},
                 [](app::TForm1& f) -> ui::Label* { return &f.Vol2; }},
        RowsCase{"Crossfader",
                 Crossfader,
                 {{256, words(StartWord, unmonitored(25)), ""},
                  {226, words(StartWord, unmonitored(0)), ""},
                  {317, words(unmonitored(26), StartWord), ""},
                  {287, words(StartWord, StartWord), ""}},
                 noLabel}),
    CaseName{});

// A key or another button held mid-drag stops the knob at once and sends nothing; released,
// the drag goes on from the next move with the grab point taken anew.
struct HeldCase {
  const char* name;
  ShiftState held;
};

void PrintTo(const HeldCase& held, std::ostream* out) {
  *out << held.name;
}

class HeldMidDrag : public Mixer,
                    public ::testing::WithParamInterface<std::tuple<Knob, HeldCase>> {};

TEST_P(HeldMidDrag, StopsAndResumesWithANewGrabPoint) {
  const auto& [knob, held] = GetParam();
  const int start = position(knob);
  grab(knob);
  dragBy(knob, 0);
  sent();
  dragBy(knob, 10);
  ASSERT_EQ(position(knob), start + 10);
  const Lines lastMove = sent();
  dragBy(knob, 20, held.held);
  EXPECT_EQ(sent(), Lines{});
  EXPECT_EQ(position(knob), start + 10);
  dragBy(knob, 25);
  EXPECT_EQ(position(knob), start + 10) << "the first move after it takes the grab point";
  EXPECT_EQ(sent(), lastMove);
  dragBy(knob, 30);
  EXPECT_EQ(position(knob), start + 15);
}

INSTANTIATE_TEST_SUITE_P(Knobs, HeldMidDrag,
                         ::testing::Combine(::testing::ValuesIn(AllKnobs),
                                            ::testing::Values(HeldCase{"Shift", Shift::Shift},
                                                              HeldCase{"Ctrl", Shift::Ctrl},
                                                              HeldCase{"Alt", Shift::Alt},
                                                              HeldCase{"Right", Shift::Right},
                                                              HeldCase{"Middle", Shift::Middle})),
                         [](const ::testing::TestParamInfo<std::tuple<Knob, HeldCase>>& param) {
                           return std::string(std::get<0>(param.param).name) +
                                  std::get<1>(param.param).name;
                         });

class EachKnob : public Mixer, public ::testing::WithParamInterface<Knob> {};

const auto knobName = [](const ::testing::TestParamInfo<Knob>& param) {
  return std::string(param.param.name);
};

// A move over the knob without a button, and a press that is not followed by a move.
TEST_P(EachKnob, HoverAndPressAloneSendNothing) {
  const Knob& knob = GetParam();
  const int start = position(knob);
  console.moveOver(knob.of(form));
  grab(knob);
  console.release(grabbed_.x, grabbed_.y);
  console.moveOver(knob.of(form));
  EXPECT_EQ(sent(), Lines{});
  EXPECT_EQ(position(knob), start);
}

// Each knob shows the pointer of the way it moves: up-down for the six vertical ones,
// left-right for the crossfader.
TEST_P(EachKnob, ShowsTheSizingPointerOfItsAxis) {
  const Knob& knob = GetParam();
  console.moveOver(knob.of(form));
  EXPECT_EQ(console.host().cursor(), knob.horizontal ? ui::Cursor::SizeWE : ui::Cursor::SizeNS);
  console.moveTo(150, 300);
  EXPECT_EQ(console.host().cursor(), ui::Cursor::Default);
}

INSTANTIATE_TEST_SUITE_P(Knobs, EachKnob, ::testing::ValuesIn(AllKnobs), knobName);

TEST_F(Mixer, PitchKnobsShowTheUpDownPointer) {
  for (const deck::Deck* deck : {&form.decks().deck1, &form.decks().deck2}) {
    console.moveTo(150, 300);
    console.moveOver(deck->pitchKnob);
    EXPECT_EQ(console.host().cursor(), ui::Cursor::SizeNS) << "deck " << deck->number;
  }
}

class VolumeKnob : public Mixer, public ::testing::WithParamInterface<Knob> {};

// The double click's second press holds the double-click flag and anchors nothing: the knob
// follows only from the next move with the left button alone, from where that move is.
TEST_P(VolumeKnob, DoubleClickStartsNoDragByItself) {
  const Knob& knob = GetParam();
  const int start = position(knob);
  const ui::Point at = TwoDeckConsole::centreOf(knob.of(form));
  console.click(knob.of(form));
  console.moveTo(at.x, at.y + 3);
  console.press(at.x, at.y + 3, ui::MouseButton::Left, Shift::Double);
  EXPECT_EQ(sent(), Lines{});
  console.moveTo(at.x, at.y + 12, LeftHeld);
  EXPECT_EQ(position(knob), start);
  console.moveTo(at.x, at.y + 17, LeftHeld);
  EXPECT_EQ(position(knob), start + 5);
  console.release(at.x, at.y + 17);
}

INSTANTIATE_TEST_SUITE_P(Knobs, VolumeKnob, ::testing::ValuesIn(VolumeKnobs), knobName);

// Before any move over it, a knob pressed at the start of the program follows the mouse's
// movement only: every anchor starts idle.
TEST_F(Mixer, AFirstPressAnchorsAtThePressPoint) {
  grab(MasterKnob);
  dragBy(MasterKnob, 7);
  EXPECT_EQ(form.Master_Volume_Regler.top(), 84 + 7);
}

TEST_F(Mixer, ALeftPressAnchorsThePitchDragsButNotTheCrossfader) {
  grab(Vol1);
  const deck::DeckState& state = console.state();
  const int y = grabbed_.y - form.Vol1_Regler.top();
  for (const std::int32_t anchor :
       {state.DragAnchorVol1, state.DragAnchorVol2, state.DragAnchorMonitor, state.DragAnchorMaster,
        state.DragAnchorPitch1, state.DragAnchorPitch2})
    EXPECT_EQ(anchor, y);
  EXPECT_EQ(state.DragAnchorXfade, -1);
}

// The crossfader takes its anchor at the first move with the left button, not at the press.
TEST_F(Mixer, CrossfaderFollowsFromItsSecondMove) {
  grab(Crossfader);
  EXPECT_EQ(sent(), Lines{});
  dragBy(Crossfader, 5);
  EXPECT_EQ(form.Crossfade_Regler.left(), 287);
  EXPECT_EQ(sent(), words(StartWord, StartWord));
  dragBy(Crossfader, 10);
  EXPECT_EQ(form.Crossfade_Regler.left(), 292);
  EXPECT_EQ(sent(), words(unmonitored(47), StartWord));
  EXPECT_EQ(form.Crossfade_Regler.tag(), 47 + 256 * 51);
}

// The first click of the double click moved the knob two pixels; the double click puts it back
// at 287 exactly, and the drag that goes on holds it at its middle (8 pixels in).
TEST_F(Mixer, DoubleClickCentresAfterAFirstClickThatMovedTheKnob) {
  grab(Crossfader);
  dragBy(Crossfader, 1);
  dragBy(Crossfader, 3);
  ASSERT_EQ(form.Crossfade_Regler.left(), 289);
  console.release(grabbed_.x + 3, grabbed_.y);
  console.press(grabbed_.x + 3, grabbed_.y, ui::MouseButton::Left, Shift::Double);
  EXPECT_EQ(form.Crossfade_Regler.left(), 287);
  EXPECT_EQ(sent(), joined(joined(words(StartWord, StartWord), words(unmonitored(49), StartWord)),
                           words(StartWord, StartWord)));
  EXPECT_EQ(console.state().DragAnchorXfade, 8);
  EXPECT_EQ(form.Crossfade_Regler.tag(), 51 + 256 * 51);
  console.moveTo(300, grabbed_.y, LeftHeld);
  EXPECT_EQ(form.Crossfade_Regler.left(), 300 - 8);
  console.release(300, grabbed_.y);
}

struct RightPressCase {
  const char* name;
  ShiftState keys;
  bool centres;
};

class RightPressOnTheCrossfader : public Mixer,
                                  public ::testing::WithParamInterface<RightPressCase> {};

TEST_P(RightPressOnTheCrossfader, CentresOnlyWithTheRightButtonAlone) {
  drag(Crossfader, 250);
  sent();
  const ui::Point at = TwoDeckConsole::centreOf(form.Crossfade_Regler);
  console.press(at.x, at.y, MouseButton::Right, GetParam().keys);
  console.release(at.x, at.y, MouseButton::Right, GetParam().keys);
  EXPECT_EQ(form.Crossfade_Regler.left(), GetParam().centres ? 287 : 250);
  EXPECT_EQ(sent(), GetParam().centres ? words(StartWord, StartWord) : Lines{});
}

INSTANTIATE_TEST_SUITE_P(Keys, RightPressOnTheCrossfader,
                         ::testing::Values(RightPressCase{"Alone", {}, true},
                                           RightPressCase{"WithShift", Shift::Shift, false},
                                           RightPressCase{"WithCtrl", Shift::Ctrl, false},
                                           RightPressCase{"WithAlt", Shift::Alt, false},
                                           RightPressCase{"WithLeftHeld", Shift::Left, false}),
                         CaseName{});

// The handlers compare the whole shift state: of all 128, one moves or centres.
TEST_F(Mixer, EveryOtherShiftStateLeavesTheKnobsAlone) {
  mixer::Crossfader& crossfader = form.mixer().crossfader();
  mixer::VolumeFaders& faders = form.mixer().faders();
  deck::DeckState& state = console.state();
  for (unsigned bits = 0; bits < 128; ++bits) {
    const ShiftState shift = ShiftState::fromBits(bits);
    form.Crossfade_Regler.setLeft(250);
    crossfader.Cross_Center2(form.Crossfade_Regler, MouseButton::Right, shift, 8, 12);
    EXPECT_EQ(form.Crossfade_Regler.left() == 287, shift == ShiftState(Shift::Right)) << bits;
    state.DragAnchorMaster = -1;
    faders.ReglerMouseDown(form.Master_Volume_Regler, MouseButton::Left, shift, 8, 5);
    EXPECT_EQ(state.DragAnchorMaster == 5, shift == LeftHeld) << bits;
    if (shift == LeftHeld) continue;
    state.DragAnchorXfade = 3;
    crossfader.Crossfade_regler1(form.Crossfade_Regler, shift, 30, 12);
    EXPECT_EQ(state.DragAnchorXfade, -1) << bits;
    state.DragAnchorVol1 = 3;
    faders.Vol_Regler(form.Vol1_Regler, shift, 8, 30);
    EXPECT_EQ(state.DragAnchorVol1, -1) << bits;
  }
  sent();
  form.Crossfade_Regler.setLeft(250);
  const int top = form.Vol1_Regler.top();
  for (unsigned bits = 0; bits < 128; ++bits) {
    if (ShiftState::fromBits(bits) == LeftHeld) continue;
    crossfader.Crossfade_regler1(form.Crossfade_Regler, ShiftState::fromBits(bits), 30, 12);
    faders.Vol_Regler(form.Vol1_Regler, ShiftState::fromBits(bits), 8, 30);
  }
  EXPECT_EQ(sent(), Lines{});
  EXPECT_EQ(form.Crossfade_Regler.left(), 250);
  EXPECT_EQ(form.Vol1_Regler.top(), top);
}

// The monitor switches.
class MonitorSwitch : public Mixer, public ::testing::WithParamInterface<int> {
 protected:
  const deck::Deck& deck() const {
    return GetParam() == 1 ? form.decks().deck1 : form.decks().deck2;
  }
  int channel() const { return deck().channel; }
};

// Right after start: volume 51 and level 51 monitored, on the deck's channel only; then back.
TEST_P(MonitorSwitch, FirstTogglesAfterStart) {
  console.click(deck().monitorPanel);
  EXPECT_EQ(sent(), Lines{channelLine(channel(), monitored(51, 64))});
  EXPECT_TRUE(deck().monitorOn);
  EXPECT_EQ(deck().monitorLamp.font().color, palette::MonitorOn);
  EXPECT_EQ(deck().channelWord, monitored(51, 64));
  console.click(deck().monitorPanel);
  EXPECT_EQ(sent(), Lines{channelLine(channel(), StartWord)});
  EXPECT_FALSE(deck().monitorOn);
  EXPECT_EQ(deck().monitorLamp.font().color, palette::MonitorOff);
}

// Each press of a double click toggles once.
TEST_P(MonitorSwitch, DoubleClickTogglesTwice) {
  console.doubleClick(deck().monitorPanel);
  EXPECT_EQ(sent(),
            (Lines{channelLine(channel(), monitored(51, 64)), channelLine(channel(), StartWord)}));
  EXPECT_FALSE(deck().monitorOn);
}

TEST_P(MonitorSwitch, RightPressTogglesNothing) {
  console.rightPress(deck().monitorPanel);
  console.rightPress(deck().monitorPanel);
  EXPECT_EQ(sent(), Lines{});
  EXPECT_FALSE(deck().monitorOn);
  EXPECT_EQ(deck().monitorLamp.font().color, palette::Unlit);
}

// With the fader at 0 the volume counts as 1 and the level is 0.
TEST_P(MonitorSwitch, WithTheDeckFaderAtZero) {
  drag(GetParam() == 1 ? Vol1 : Vol2, TrackBottom);
  sent();
  console.click(deck().monitorPanel);
  EXPECT_EQ(sent(), Lines{channelLine(channel(), 131072 + 0x4000)});
}

INSTANTIATE_TEST_SUITE_P(Decks, MonitorSwitch, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& param) {
                           return "Deck" + std::to_string(param.param);
                         });

// A monitored deck's word carries its level after the crossfader as a share of its volume, as
// the switch finds it in the crossfader's Tag and as every later update builds it.
TEST_F(Mixer, MonitoredDeckFollowsTheCrossfaderAndItsFader) {
  drag(Crossfader, 256);
  sent();
  console.click(form.Monitor2_Panel);
  EXPECT_EQ(sent(), Lines{channelLine(1, monitored(51, 31))});
  drag(Vol2, 67);
  EXPECT_EQ(sent(),
            joined(words(StartWord, monitored(51, 31)), words(StartWord, monitored(64, 31))));
  EXPECT_EQ(form.Crossfade_Regler.tag(), 51 + 256 * 31);
}

}  // namespace
}  // namespace console_test
