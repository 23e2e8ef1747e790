// The transport controls on a small form: the state table, cue point, steps, skip and seek.
#include "player/transport.h"

#include <gtest/gtest.h>

#include <vector>

#include "deck/palette.h"
#include "player/format_time.h"
#include "player_fixture.h"

namespace player_test {
namespace {

using ui::Shift;
using ui::ShiftState;

// The number of the messages that carry a request code in their last field: 105 for the queries
// and 106 for the jumps built below.
constexpr std::uint32_t User = 1024;
// The number of the messages that carry a command id in their third field, such as 40046 for
// pause.
constexpr std::uint32_t Command = 273;

// Gives each deck a player with its own length and position, so that a value taken from the wrong
// deck shows up in the expectations. Deck 1's player holds a 200 s song at 61005 ms, deck 2's a
// 180 s song at 5300 ms.
class TransportTest : public PlayerFixture {
 public:
  TransportTest() {
    first = &addPlayer("1. Alpha - Winamp", 200, 61005, 1);
    second = &addPlayer("2. Beta - Winamp", 180, 5300, 1);
    findTwoPlayers();
    // Empties the log after the setup, because the tests compare it whole and would otherwise also
    // see whatever finding the players had sent.
    desktop.messages.clear();
  }

  player::Transport& transport() { return remote.transport(); }
  void play(const deck::Deck& deck) { transport().Play(deck.playButton); }
  void pause1() { transport().Pause(deck1.pauseButton); }
  // Pausing has a handler per deck, unlike Play, Skip and the others, which tell the deck from the
  // control they are given.
  void pause2() { transport().Pause_button2Click(deck2.pauseButton); }
  // Calls the timer's handler directly, so one toggle can be tested without letting 300 ms pass.
  void blink() { transport().Blinken(pauseBlinken); }
  void skipForward1() { transport().Skip(deck1.skipForward); }
  // A poll tick with deck 1's player answering `state` and deck 2's stopped.
  void pollWithState(std::int32_t state) {
    // Deck 2's player is set to stopped so that its answer cannot set deck 2's paused flag, which
    // would keep the shared blink timer running and blur the result for deck 1.
    first->playState = state;
    second->playState = 0;
    poll();
  }
  // The lamp's state is nothing but its font colour, so this compares colours.
  bool lit(const deck::Deck& deck) const { return deck.playLamp.font().color == palette::Lit; }

  Message commandTo(const FakeWindow* window, std::uint32_t id, std::int32_t lParam = 0) const {
    return {window->handle, Command, id, lParam};
  }
  // The target in milliseconds travels in the third field, which is unsigned, hence the cast.
  Message jumpOf(const FakeWindow* window, std::int32_t ms) const {
    return {window->handle, User, static_cast<std::uint32_t>(ms), 106};
  }
  // Request 105 serves two questions, told apart by the third field: 1 asks for the song's length,
  // 0 for the position.
  Message lengthQueryOf(const FakeWindow* window) const { return {window->handle, User, 1, 105}; }
  // Every message sent, once the players answered what they could.
  const std::vector<Message>& sent() {
    // Lets the players answer before the log is read, so this call moves the test forward. The log
    // is cumulative: a second call returns the earlier messages too unless the test clears them.
    desktop.answer();
    return desktop.messages;
  }
  // Picks one window's messages in the order they were sent. It does not let the players answer,
  // so call sent() first when queued messages are expected.
  std::vector<Message> sentTo(const FakeWindow* window) const {
    std::vector<Message> to;
    for (const Message& m : desktop.messages)
      if (m.window == window->handle) to.push_back(m);
    return to;
  }
  Message positionQueryOf(const FakeWindow* window) const { return {window->handle, User, 0, 105}; }

  // The tests change what a player answers through these, for example playState, positionMs or
  // hung, after the constructor has set them.
  FakeWindow* first = nullptr;
  FakeWindow* second = nullptr;
};

// The state table of the paused flag and the play indicator, row by row, on deck 1.
enum class Event { Play, Pause, Blink, PollPlaying, PollPaused, PollOther, Skip };

// One transition: the flag and lamp of deck 1 before the event and after it. The flag is an int
// because it is kept as the pause button's tag. The name ends up in the test's name, so it must be
// unique and free of spaces.
struct StateRow {
  const char* name;
  int flagBefore;
  bool litBefore;
  Event event;
  int flagAfter;
  bool litAfter;
};

class TransportStateTable : public TransportTest, public ::testing::WithParamInterface<StateRow> {
 protected:
  // The three poll events differ in the state the player reports: 1 for playing, 3 for paused, and
  // 0 standing for the rest.
  void happen(Event event) {
    switch (event) {
      case Event::Play: return play(deck1);
      case Event::Pause: return pause1();
      case Event::Blink: return blink();
      case Event::PollPlaying: return pollWithState(1);
      case Event::PollPaused: return pollWithState(3);
      case Event::PollOther: return pollWithState(0);
      case Event::Skip: return skipForward1();
    }
  }
};

TEST_P(TransportStateTable, Row) {
  const StateRow& row = GetParam();
  // The starting state is written straight into the controls, not reached by clicks, so a row does
  // not depend on another transition working. The timer is set to agree with the flag, as it must
  // whenever deck 2 is not paused.
  deck1.pauseButton.setTag(row.flagBefore);
  deck1.playLamp.setFontColor(row.litBefore ? palette::Lit : palette::UnlitPlay);
  pauseBlinken.setEnabled(row.flagBefore != 0);

  happen(row.event);

  EXPECT_EQ(deck1.pauseButton.tag(), row.flagAfter);
  EXPECT_EQ(lit(deck1), row.litAfter);
  // Deck 2's flag stays 0 in these rows, so the shared timer has to follow deck 1's flag alone.
  EXPECT_EQ(pauseBlinken.enabled(), row.flagAfter != 0);
}

// Pause toggles: from flag 1 it goes back to 0 and lights the lamp, while from flag 0 it sets the
// flag and leaves the lamp as it was. Skip does not toggle; it ends with flag 1 even when the deck
// was already paused.
INSTANTIATE_TEST_SUITE_P(
    Events, TransportStateTable,
    ::testing::Values(StateRow{"PlayWhilePaused", 1, false, Event::Play, 0, true},
                      StateRow{"PlayWhileNotPaused", 0, false, Event::Play, 0, true},
                      StateRow{"PauseWhileFlag0Lit", 0, true, Event::Pause, 1, true},
                      StateRow{"PauseWhileFlag0Unlit", 0, false, Event::Pause, 1, false},
                      StateRow{"PauseWhileFlag1", 1, false, Event::Pause, 0, true},
                      StateRow{"BlinkWhileLit", 1, true, Event::Blink, 1, false},
                      StateRow{"BlinkWhileUnlit", 1, false, Event::Blink, 1, true},
                      StateRow{"BlinkWhileNotPaused", 0, false, Event::Blink, 0, false},
                      StateRow{"PollPlaying", 1, false, Event::PollPlaying, 0, true},
                      StateRow{"PollPaused", 0, true, Event::PollPaused, 1, true},
                      StateRow{"PollPausedUnlit", 0, false, Event::PollPaused, 1, false},
                      StateRow{"PollOtherFlag1", 1, true, Event::PollOther, 1, true},
                      StateRow{"PollOtherFlag0", 0, false, Event::PollOther, 0, false},
                      StateRow{"SkipWhilePlaying", 0, true, Event::Skip, 1, true},
                      StateRow{"SkipWhilePaused", 1, false, Event::Skip, 1, false}),
    [](const ::testing::TestParamInfo<StateRow>& test) { return std::string(test.param.name); });

TEST_F(TransportTest, ButtonsCommandTheirDecksWindow) {
  // Two different cue points, so a jump to the other deck's cue point would be noticed.
  deck1.cuePoint.setTag(4321);
  deck2.cuePoint.setTag(1234);
  transport().Play(deck1.playButton);
  transport().Play(deck2.playButton);
  transport().Spulen_Click(deck1.forward);
  transport().Spulen_Click(deck1.rewind);
  transport().Spulen_Click(deck2.forward);
  transport().Spulen_Click(deck2.rewind);
  transport().Cue_buttonClick(deck1.cueButton);
  transport().Cue_buttonClick(deck2.cueButton);
  pause1();
  pause2();

  // Called for its effect: it lets the queued messages go out before sentTo reads the log.
  sent();
  // Compared per window, so the order within a deck is fixed but the order between the two decks
  // is left open.
  EXPECT_EQ(sentTo(first), (std::vector<Message>{commandTo(first, 40045, 1000),
                                                 commandTo(first, 40060), commandTo(first, 40061),
                                                 jumpOf(first, 4321), commandTo(first, 40046)}));
  EXPECT_EQ(sentTo(second),
            (std::vector<Message>{commandTo(second, 40045, 1000), commandTo(second, 40060),
                                  commandTo(second, 40061), jumpOf(second, 1234),
                                  commandTo(second, 40046)}));
}

TEST_F(TransportTest, ASwapMovesTheCommandsWithTheWindows) {
  // After the swap deck 1's button must reach the second player, which shows that the window is
  // looked up at the click and not remembered per button.
  player::SwapPlayers(window1, window2);
  transport().Play(deck1.playButton);
  EXPECT_EQ(sent(), (std::vector<Message>{commandTo(second, 40045, 1000)}));
}

TEST_F(TransportTest, PauseOnAStoppedPlayerBlinksUntilPlay) {
  first->playState = 0;
  second->playState = 0;
  pause1();
  EXPECT_EQ(deck1.pauseButton.tag(), 1);
  ASSERT_TRUE(pauseBlinken.enabled());

  // The blink timer toggles the lamp every 300 ms; the poll's "stopped" changes nothing.
  std::vector<bool> lamp;
  // The lamp starts unlit, so three periods give lit, unlit, lit. Deck 2 is not paused, and its
  // lamp must stay out of the blinking.
  for (int period = 0; period < 3; ++period) {
    run(300);
    lamp.push_back(lit(deck1));
  }
  EXPECT_EQ(lamp, (std::vector<bool>{true, false, true}));
  EXPECT_FALSE(lit(deck2));

  play(deck1);
  EXPECT_EQ(deck1.pauseButton.tag(), 0);
  EXPECT_TRUE(lit(deck1));
  EXPECT_FALSE(pauseBlinken.enabled());
}

TEST_F(TransportTest, BothDecksPausedAndOnePlayedKeepsTheBlinking) {
  pause1();
  pause2();
  ASSERT_TRUE(pauseBlinken.enabled());
  play(deck2);
  EXPECT_TRUE(pauseBlinken.enabled());
  EXPECT_EQ(deck1.pauseButton.tag(), 1);
  EXPECT_EQ(deck2.pauseButton.tag(), 0);
  // Deck 2 is playing, so a tick of the shared timer must leave its lamp lit.
  blink();
  EXPECT_TRUE(lit(deck2));
  // The first call pauses deck 2 and the second resumes it. Resuming may not stop the timer while
  // deck 1 is still paused; it stops once neither deck is.
  pause2();
  pause2();
  EXPECT_TRUE(pauseBlinken.enabled());
  play(deck1);
  EXPECT_FALSE(pauseBlinken.enabled());
}

struct CueStep {
  bool forward;
  std::int32_t before;
  std::int32_t after;
};

class CueSteps : public TransportTest, public ::testing::WithParamInterface<CueStep> {};

TEST_P(CueSteps, MoveTheCuePointBy10MsAndTellThePlayerNothing) {
  const CueStep& c = GetParam();
  for (const deck::Deck* deck : {&deck1, &deck2}) {
    deck->cuePoint.setTag(c.before);
    // The stale caption shows that the text is rewritten even when the step leaves the tag
    // unchanged, as with 5 to 5.
    deck->cuePoint.setCaption("stale");
    transport().Cue_verstellen(c.forward ? deck->cueForward : deck->cueBack);
    EXPECT_EQ(deck->cuePoint.tag(), c.after);
    EXPECT_EQ(deck->cuePoint.caption(), player::FormatTime(c.after, true, ','));
  }
  EXPECT_TRUE(sent().empty());
}

// A step back that would pass zero is not taken at all, rather than stopped at zero: 9 stays 9,
// while 10 becomes 0 and 11 becomes 1.
INSTANTIATE_TEST_SUITE_P(
    Steps, CueSteps,
    ::testing::Values(CueStep{false, 0, 0}, CueStep{false, 1, 1}, CueStep{false, 5, 5},
                      CueStep{false, 9, 9}, CueStep{false, 10, 0}, CueStep{false, 11, 1},
                      CueStep{false, 12345, 12335}, CueStep{true, 0, 10},
                      CueStep{true, 12345, 12355},
                      // Past the song's length (200 s on deck 1, 180 s on deck 2): no limit.
                      CueStep{true, 200000, 200010}, CueStep{true, 999990, 1000000}));

TEST_F(TransportTest, SetCueTakesThePositionOfItsDeck) {
  transport().Set_Cue(deck1.cueButton);
  // The cue point is stored when the player's answer arrives, so the tag may be read only after
  // this.
  desktop.answer();
  EXPECT_EQ(deck1.cuePoint.tag(), 61005);
  // 61005 ms is 1 minute and 1.005 seconds; the last 5 ms show as 01 hundredths and are not cut to
  // 00.
  EXPECT_EQ(deck1.cuePoint.caption(), "1:01,01");
  transport().Set_Cue(deck2.cueButton);
  desktop.answer();
  EXPECT_EQ(deck2.cuePoint.tag(), 5300);
  EXPECT_EQ(deck2.cuePoint.caption(), "0:05,30");
  EXPECT_EQ(sent(), (std::vector<Message>{positionQueryOf(first), positionQueryOf(second)}));

  // Stopped (-1) and missing players store 0.
  first->positionMs = -1;
  transport().Set_Cue(deck1.cueButton);
  desktop.answer();
  EXPECT_EQ(deck1.cuePoint.tag(), 0);
  EXPECT_EQ(deck1.cuePoint.caption(), "0:00,00");
  // A window of 0 stands for a missing player. The tag held 5300 from before, so the 0 below
  // proves it was overwritten.
  window2 = 0;
  transport().Set_Cue(deck2.cueButton);
  desktop.answer();
  EXPECT_EQ(deck2.cuePoint.tag(), 0);
}

struct SkipCase {
  const char* name;
  bool forward;
  std::int32_t playState;
};

class Skips : public TransportTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(Skips, SongThenPauseThenJumpToZero) {
  const SkipCase& c = GetParam();
  first->playState = c.playState;
  // A cue point other than zero, so the reset by the skip can be seen in both tag and caption.
  deck1.cuePoint.setTag(4000);
  deck1.cuePoint.setCaption("0:04,00");

  transport().Skip(c.forward ? deck1.skipForward : deck1.skipBack);

  // The order matters: the song changes first, then the pause and the jump to 0 apply to the new
  // song. The stopped cases expect the same three messages as the playing ones.
  EXPECT_EQ(sent(), (std::vector<Message>{commandTo(first, c.forward ? 40048 : 40044),
                                          commandTo(first, 40046), jumpOf(first, 0)}));
  EXPECT_EQ(deck1.cuePoint.tag(), 0);
  EXPECT_EQ(deck1.cuePoint.caption(), "0:00,00");
  EXPECT_EQ(deck1.pauseButton.tag(), 1);
  EXPECT_TRUE(pauseBlinken.enabled());
  EXPECT_EQ(deck2.pauseButton.tag(), 0);
}

INSTANTIATE_TEST_SUITE_P(Players, Skips,
                         ::testing::Values(SkipCase{"ForwardWhilePlaying", true, 1},
                                           SkipCase{"BackWhilePlaying", false, 1},
                                           SkipCase{"ForwardWhileStopped", true, 0},
                                           SkipCase{"BackWhileStopped", false, 0}),
                         [](const ::testing::TestParamInfo<SkipCase>& test) {
                           return std::string(test.param.name);
                         });

TEST_F(TransportTest, SkipOnDeck2CommandsDeck2) {
  transport().Skip(deck2.skipBack);
  EXPECT_EQ(sent(), (std::vector<Message>{commandTo(second, 40044), commandTo(second, 40046),
                                          jumpOf(second, 0)}));
  EXPECT_EQ(deck2.pauseButton.tag(), 1);
  EXPECT_EQ(deck1.pauseButton.tag(), 0);
}

TEST_F(TransportTest, HoverOnTheBarShowsTheTimeThere) {
  // 60 / 121 × 200 × 1000 = 99173.55 ms.
  transport().Zeitmerken(deck1.bar, ShiftState(), 60, 7);
  desktop.answer();
  EXPECT_EQ(deck1.bar.hint(), "1:39");
  // A mouse button held during the move makes no difference to the hint.
  transport().Zeitmerken(deck1.barFill, ShiftState(Shift::Left), 0, 7);
  desktop.answer();
  EXPECT_EQ(deck1.barFill.hint(), "0:00");

  // Deck 2's bars scale by deck 1's track (both are 121 wide in the window).
  deck2.bar.setWidth(60);
  // Were deck 2's own bar width of 60 used, x 60 would be the right end and the hint 3:00, the
  // whole 180 s.
  transport().Zeitmerken(deck2.barFill, Shift::Shift | Shift::Ctrl, 60, 7);
  desktop.answer();
  EXPECT_EQ(deck2.barFill.hint(), "1:29");  // 60 / 121 × 180000 = 89256.2
  EXPECT_EQ(sent(), (std::vector<Message>{lengthQueryOf(first), lengthQueryOf(first),
                                          lengthQueryOf(second)}));

  window2 = 0;
  transport().Zeitmerken(deck2.bar, ShiftState(), 100, 7);
  desktop.answer();
  EXPECT_EQ(deck2.bar.hint(), "0:00");
}

// Moves over the bar while the player has not answered yet ask it once, and the answer shows the
// time under the pointer's last place; the next move asks again.
TEST_F(TransportTest, HoverMovesOverASlowPlayersBarAskItOnceForTheLastPlace) {
  // No answer is let through between the moves, so they all meet the same open question. The last
  // x, 60, decides the hint.
  for (const int x : {10, 30, 0, 60}) transport().Zeitmerken(deck1.bar, ShiftState(), x, 7);
  EXPECT_EQ(sent(), std::vector<Message>{lengthQueryOf(first)});
  desktop.answer();
  EXPECT_EQ(deck1.bar.hint(), "1:39");
  transport().Zeitmerken(deck1.bar, ShiftState(), 0, 7);
  desktop.answer();
  EXPECT_EQ(deck1.bar.hint(), "0:00");
  EXPECT_EQ(sent(), (std::vector<Message>{lengthQueryOf(first), lengthQueryOf(first)}));
}

// A press at x with the given buttons and keys held, and the position in milliseconds it should
// seek to.
struct SeekCase {
  const char* name;
  ShiftState shift;
  int x;
  std::int32_t target;  // -1: no seek
};

class Seeks : public TransportTest, public ::testing::WithParamInterface<SeekCase> {};

TEST_P(Seeks, OnlyExactlyTheLeftButtonSeeks) {
  const SeekCase& c = GetParam();
  for (ui::Panel* bar : {&deck1.bar, &deck1.barFill}) {
    // The log is cumulative, so the messages of the first bar must go before the second is
    // pressed.
    desktop.messages.clear();
    const ui::MouseButton button =
        c.shift.has(Shift::Left) ? ui::MouseButton::Left : ui::MouseButton::Right;
    transport().Goto_Zeit(*bar, button, c.shift, c.x, 3);
    if (c.target < 0) {
      // A refused press does not even ask for the length.
      EXPECT_TRUE(sent().empty());
    } else {
      EXPECT_EQ(sent(), (std::vector<Message>{lengthQueryOf(first), jumpOf(first, c.target)}));
    }
  }
}

// The target is x / 121 of 200000 ms, rounded to the nearest: 60 gives 99173.55 and so 99174, 120
// gives 198347.1 and so 198347. At x 121 it is the full length.
INSTANTIATE_TEST_SUITE_P(
    Presses, Seeks,
    ::testing::Values(SeekCase{"AtZero", Shift::Left, 0, 0},
                      SeekCase{"Middle", Shift::Left, 60, 99174},
                      SeekCase{"LastPixel", Shift::Left, 120, 198347},
                      SeekCase{"RightEdge", Shift::Left, 121, 200000},
                      SeekCase{"WithShift", Shift::Left | Shift::Shift, 60, -1},
                      SeekCase{"WithCtrl", Shift::Left | Shift::Ctrl, 60, -1},
                      SeekCase{"WithAlt", Shift::Left | Shift::Alt, 60, -1},
                      SeekCase{"RightButton", Shift::Right, 60, -1},
                      SeekCase{"LeftAndRight", Shift::Left | Shift::Right, 60, -1},
                      SeekCase{"DoubleClick", Shift::Left | Shift::Double, 60, -1},
                      SeekCase{"MiddleButton", Shift::Middle, 60, -1}),
    [](const ::testing::TestParamInfo<SeekCase>& test) { return std::string(test.param.name); });

TEST_F(TransportTest, SeekOnDeck2) {
  transport().Goto_Zeit(deck2.barFill, ui::MouseButton::Left, Shift::Left, 121, 3);
  EXPECT_EQ(sent(), (std::vector<Message>{lengthQueryOf(second), jumpOf(second, 180000)}));
}

// A stalled player holds up nothing: the deck changes at once, and what was asked of the player
// goes out in order once it answers, the seek's jump from the length it then gives.
TEST_F(TransportTest, AStalledPlayersCommandsWaitInItsQueueInOrder) {
  first->hung = true;
  first->lengthS = 200;
  transport().Skip(deck1.skipForward);
  EXPECT_EQ(deck1.pauseButton.tag(), 1);
  transport().Goto_Zeit(deck1.bar, ui::MouseButton::Left, Shift::Left, 60, 3);
  transport().Play(deck2.playButton);
  // Reads the log directly, because sent() would let the players answer first. The skip's first
  // command is out, its pause and jump wait, and deck 2's command is not held up.
  EXPECT_EQ(desktop.messages,
            (std::vector<Message>{commandTo(first, 40048), commandTo(second, 40045, 1000)}));

  first->hung = false;
  desktop.answer();
  EXPECT_EQ(desktop.messages,
            (std::vector<Message>{commandTo(first, 40048), commandTo(second, 40045, 1000),
                                  commandTo(first, 40046), jumpOf(first, 0), lengthQueryOf(first),
                                  jumpOf(first, 99174)}));
}

// The cue point is the position the player gives when Set_Cue's turn comes, after what was
// asked of it before, not one polled earlier.
TEST_F(TransportTest, SetCueTakesThePositionOfItsOwnMoment) {
  first->positionMs = 1000;
  first->hung = true;
  // The jump to the cue point is queued ahead of Set_Cue, so its position query has to wait for
  // its turn.
  transport().Cue_buttonClick(deck1.cueButton);
  transport().Set_Cue(deck1.cueButton);
  // Nothing is stored yet; had the position been taken at the click, the final tag would be 1000
  // instead of 7350.
  EXPECT_EQ(deck1.cuePoint.tag(), 0);
  first->positionMs = 7350;
  first->hung = false;
  desktop.answer();
  EXPECT_EQ(deck1.cuePoint.tag(), 7350);
  EXPECT_EQ(deck1.cuePoint.caption(), "0:07,35");
}

}  // namespace
}  // namespace player_test
