// Loading a library track onto the console's decks: a deck that plays (by its lamp or by its
// player's answer), has no player or whose player does not answer in time is left as it is; a
// paused one takes the track, its cue point 0 as Skip leaves it.
#include "sdl/console_decks.h"

#include <gtest/gtest.h>

#include <optional>

#include "app/main_window.h"
#include "deck/palette.h"
#include "support/console/console_fixture.h"

namespace {

using console_test::ConsoleSetup;
using console_test::TwoDeckConsole;

class ConsoleDecksTest : public testing::Test {
 protected:
  ConsoleDecksTest()
      : decks(console.form(), [this](platform::WindowHandle window, const music_library::Track&,
                                     const std::function<void(bool)>& done) {
          loadedInto.push_back(window);
          done(true);
        }) {
    console.tick(100);
  }

  // What the load said once the deck's player has answered; none while it has not.
  std::optional<std::string> loaded(int deck) {
    std::optional<std::string> said;
    decks.load(deck, track, [&said](const std::string& refusal) { said = refusal; });
    console.tick(100);
    return said;
  }

  TwoDeckConsole console;
  std::vector<platform::WindowHandle> loadedInto;
  sdl::ConsoleDecks decks;
  const music_library::Track track{"/m/a.flac", 1, 2, {"A", "B", "", 60000}};
};

TEST_F(ConsoleDecksTest, APausedDeckTakesTheTrackAndItsCuePointGoesToZero) {
  const deck::Deck& deck2 = console.form().decks().deck2;
  console.form().players().transport().setCuePoint(deck2, 61230);
  ASSERT_EQ(deck2.cuePoint.tag(), 61230);
  EXPECT_EQ(loaded(2), "");
  EXPECT_EQ(loadedInto, std::vector<platform::WindowHandle>{console.state().PlayerWindow2});
  EXPECT_EQ(deck2.cuePoint.tag(), 0);
  EXPECT_EQ(deck2.cuePoint.caption(), console.form().CuePoint1.caption());
}

TEST_F(ConsoleDecksTest, APlayingDeckIsLeftAsItIs) {
  const deck::Deck& deck1 = console.form().decks().deck1;
  console.form().players().transport().setCuePoint(deck1, 5000);
  console.click(console.form().PlayButton1);
  console.tick(300);
  EXPECT_EQ(loaded(1), "Deck 1 is playing");
  EXPECT_TRUE(loadedInto.empty());
  EXPECT_EQ(deck1.cuePoint.tag(), 5000);
}

TEST_F(ConsoleDecksTest, ALitPlayLampSaysPlayingBeforeThePlayerIsAsked) {
  console.form().decks().deck2.playLamp.setFontColor(palette::Lit);
  std::optional<std::string> said;
  decks.load(2, track, [&said](const std::string& refusal) { said = refusal; });
  EXPECT_EQ(said, "Deck 2 is playing");
  EXPECT_TRUE(loadedInto.empty());
}

TEST(ConsoleDecks, ADeckWithoutAPlayerIsSaidSo) {
  ConsoleSetup setup;
  setup.studio.players = 1;
  TwoDeckConsole console(setup);
  console.tick(100);
  sdl::ConsoleDecks decks(console.form(),
                          [](platform::WindowHandle, const music_library::Track&,
                             const std::function<void(bool)>& done) { done(true); });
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
  std::vector<platform::WindowHandle> loadedInto;
  sdl::ConsoleDecks decks(console.form(),
                          [&loadedInto](platform::WindowHandle window, const music_library::Track&,
                                        const std::function<void(bool)>& done) {
                            loadedInto.push_back(window);
                            done(true);
                          });
  std::optional<std::string> said;
  decks.load(2, {}, [&said](const std::string& refusal) { said = refusal; });
  for (int step = 0; step < 1000 && !said; ++step) console.tick(10);
  EXPECT_EQ(said, "Deck 2's player did not answer");
  EXPECT_TRUE(loadedInto.empty());
}

}  // namespace
