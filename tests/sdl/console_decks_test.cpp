// Loading a library track onto the console's decks: a deck that plays (by its lamp or by its
// player's answer), has no player or whose player does not answer in time is left as it is; a
// paused one takes the track whatever half of its blink its lamp is in, its cue point 0 as Skip
// leaves it.
#include "sdl/console_decks.h"

#include <gtest/gtest.h>

#include <optional>

#include "app/main_window.h"
#include "deck/palette.h"
#include "player/player_link.h"
#include "support/console/console_fixture.h"

namespace {

using console_test::ConsoleSetup;
using console_test::TwoDeckConsole;

// The trace's lines that say a player took a track, and those of the players' commands, in order.
std::vector<std::string> loadsAndCommands(const TwoDeckConsole& console) {
  std::vector<std::string> lines;
  for (const std::string& line : console.trace()) {
    if (line.find("\"load\"") != std::string::npos ||
        line.find("\"command\"") != std::string::npos) {
      lines.push_back(line);
    }
  }
  return lines;
}

// The trace's lines that say a player took a track.
std::vector<std::string> loads(const TwoDeckConsole& console) {
  std::vector<std::string> lines;
  for (const std::string& line : loadsAndCommands(console)) {
    if (line.find("\"load\"") != std::string::npos) lines.push_back(line);
  }
  return lines;
}

class ConsoleDecksTest : public testing::Test {
 protected:
  ConsoleDecksTest() : decks(console.form(), sdl::SimulatedLoad) { console.tick(100); }

  // What the load said once the deck's player has answered; none while it has not.
  std::optional<std::string> loaded(int deck) {
    std::optional<std::string> said;
    decks.load(deck, track, [&said](const std::string& refusal) { said = refusal; });
    console.tick(100);
    return said;
  }

  TwoDeckConsole console;
  sdl::ConsoleDecks decks;
  const music_library::Track track{"/m/a.flac", 1, 2, {"A", "B", "", 60000}};
};

TEST_F(ConsoleDecksTest, APausedDeckTakesTheTrackAndItsCuePointGoesToZero) {
  const deck::Deck& deck2 = console.form().decks().deck2;
  console.form().players().transport().setCuePoint(deck2, 61230);
  ASSERT_EQ(deck2.cuePoint.tag(), 61230);
  EXPECT_EQ(loaded(2), "");
  EXPECT_EQ(loads(console), std::vector<std::string>{R"({"player":2,"load":"A – B"})"});
  EXPECT_EQ(console.studio().player(2).playlist().size(), 1U);
  EXPECT_EQ(deck2.cuePoint.tag(), 0);
  EXPECT_EQ(deck2.cuePoint.caption(), console.form().CuePoint1.caption());
}

TEST_F(ConsoleDecksTest, APlayingDeckIsLeftAsItIs) {
  const deck::Deck& deck1 = console.form().decks().deck1;
  console.form().players().transport().setCuePoint(deck1, 5000);
  console.click(console.form().PlayButton1);
  console.tick(300);
  EXPECT_EQ(loaded(1), "Deck 1 is playing");
  EXPECT_TRUE(loads(console).empty());
  EXPECT_EQ(deck1.cuePoint.tag(), 5000);
}

TEST_F(ConsoleDecksTest, ALitPlayLampSaysPlayingBeforeThePlayerIsAsked) {
  console.form().decks().deck2.playLamp.setFontColor(palette::Lit);
  std::optional<std::string> said;
  decks.load(2, track, [&said](const std::string& refusal) { said = refusal; });
  EXPECT_EQ(said, "Deck 2 is playing");
  EXPECT_TRUE(loads(console).empty());
}

TEST_F(ConsoleDecksTest, APausedDeckTakesTheTrackInEitherHalfOfItsLampsBlink) {
  const deck::Deck& deck2 = console.form().decks().deck2;
  console.click(console.form().PlayButton2);
  console.tick(300);
  console.click(console.form().Pause_button2);
  console.tick(300);
  ASSERT_EQ(deck2.pauseButton.tag(), 1);
  for (const ui::Color half : {palette::Lit, palette::UnlitPlay}) {
    deck2.playLamp.setFontColor(half);
    EXPECT_EQ(loaded(2), "");
  }
  EXPECT_EQ(loads(console).size(), 2U);
}

TEST(ConsoleDecks, ADeckWithoutAPlayerIsSaidSo) {
  ConsoleSetup setup;
  setup.studio.players = 1;
  TwoDeckConsole console(setup);
  console.tick(100);
  sdl::ConsoleDecks decks(console.form(), sdl::SimulatedLoad);
  std::optional<std::string> said;
  decks.load(2, {}, [&said](const std::string& refusal) { said = refusal; });
  EXPECT_EQ(said, "Deck 2 has no player");
}

// Players taking 1 s over each answer: the question waits behind the status poll's four longer
// than a command may wait, and the deck is left as it is.
TEST(ConsoleDecks, APlayerThatAnswersTooLateKeepsItsDeck) {
  ConsoleSetup setup;
  setup.studio.slowPlayers = {{1, 1000}, {2, 1000}};
  TwoDeckConsole console(setup);
  console.tick(100);
  sdl::ConsoleDecks decks(console.form(), sdl::SimulatedLoad);
  std::optional<std::string> said;
  decks.load(2, {}, [&said](const std::string& refusal) { said = refusal; });
  for (int step = 0; step < 1000 && !said; ++step) console.tick(10);
  EXPECT_EQ(said, "Deck 2's player did not answer");
  EXPECT_TRUE(loads(console).empty());
}

// A slow player: what the DJ asks of it right after the load (here the next song) goes out once
// the whole load is done, never between the question and the track.
TEST(ConsoleDecks, ACommandGivenDuringTheLoadWaitsBehindIt) {
  ConsoleSetup setup;
  setup.studio.slowPlayers = {{2, 300}};
  TwoDeckConsole console(setup);
  console.tick(2000);
  sdl::ConsoleDecks decks(console.form(), sdl::SimulatedLoad);
  std::optional<std::string> said;
  decks.load(2, {"/m/a.flac", 1, 2, {"A", "B", "", 60000}},
             [&said](const std::string& refusal) { said = refusal; });
  bool nextDone = false;
  console.form().players().link().send(
      console.state().PlayerWindow2,
      player::Sequence::command("Next").then(player::NextSong()).finally([&nextDone] {
        nextDone = true;
      }));
  for (int step = 0; step < 1000 && !nextDone; ++step) console.tick(10);
  EXPECT_EQ(said, "");
  const std::vector<std::string> lines = loadsAndCommands(console);
  ASSERT_GE(lines.size(), 2U);
  EXPECT_EQ(lines[lines.size() - 2], R"({"player":2,"load":"A – B"})");
  EXPECT_NE(lines.back().find(R"("player":2,"command":40048)"), std::string::npos) << lines.back();
  EXPECT_EQ(console.studio().player(2).song().lengthSeconds, 60);
}

}  // namespace
