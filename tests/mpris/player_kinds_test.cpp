// Tests of what the console takes for a player: no proxy that mirrors other players, and a word
// for each deck's player that keeps its speed, said once.
#include "mpris/player_kinds.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mpris/bus.h"

namespace {

// The last name in the list is the proxy's own with one character added, so a match by prefix
// would fail here: the whole name has to agree.
TEST(PlayerKinds, OnlyTheMirroringProxyIsPassedOver) {
  EXPECT_TRUE(mpris::isMirroringProxy("org.mpris.MediaPlayer2.playerctld"));
  for (const char* player :
       {"org.mpris.MediaPlayer2.mpv", "org.mpris.MediaPlayer2.vlc",
        "org.mpris.MediaPlayer2.vlc.instance4242", "org.mpris.MediaPlayer2.audacious",
        "org.mpris.MediaPlayer2.playerctld2"}) {
    EXPECT_FALSE(mpris::isMirroringProxy(player)) << player;
  }
}

// The rates the players on Debian give: none at all (its range stays the normal speed's).
TEST(PlayerKinds, APlayerChangesSpeedWhenItsRatesReachBeyondNormal) {
  // The two one-sided rows leave one end of the range at 1, so a check that asked for both ends to
  // differ from normal would pass mpv and VLC but fail on these.
  const struct {
    const char* player;
    std::optional<mpris::RateRange> rates;
    bool changes;
  } cases[] = {
      {"mpv", mpris::RateRange{0.01, 100}, true},
      {"VLC", mpris::RateRange{0.032, 32}, true},
      {"only slower", mpris::RateRange{0.5, 1}, true},
      {"only faster", mpris::RateRange{1, 2}, true},
      {"Rhythmbox, Quod Libet, Strawberry, Clementine", mpris::RateRange{1, 1}, false},
      {"Audacious: no Rate properties", std::nullopt, false},
  };
  for (const auto& c : cases) {
    mpris::PlayerFacts facts;
    if (c.rates) facts.rates = *c.rates;
    EXPECT_EQ(mpris::changesSpeed(facts), c.changes) << c.player;
  }
}

// The tests set two results side by side: `said` gathers each text handed to the callback, in
// order and across looks, while `deckLines()` tells only what holds for the windows given to the
// latest look.
class FixedSpeedNoticesTest : public ::testing::Test {
 protected:
  // A player found, its Player properties read unless `read` is false.
  mpris::BusPlayer& add(const std::string& identity, mpris::RateRange rates, bool read = true) {
    auto player = std::make_unique<mpris::BusPlayer>();
    player->number = static_cast<int>(players.size()) + 1;
    // The size is taken before the push, so the first players get windows 0x20010, 0x20020 and
    // 0x20030. None is 0, which the tests pass for a deck without a player.
    player->window = 0x20010 + 0x10 * static_cast<platform::WindowHandle>(players.size());
    player->name = "org.mpris.MediaPlayer2.player" + std::to_string(player->number);
    player->facts.identity = identity;
    player->facts.rates = rates;
    player->facts.playerRead = read;
    player->facts.rootAnswered = read;
    players.push_back(std::move(player));
    // The reference outlives later calls of `add`: when the vector grows it moves the pointers,
    // not the players they own.
    return *players.back();
  }

  std::vector<std::unique_ptr<mpris::BusPlayer>> players;
  std::vector<std::string> said;
  // Declared after `said`, so the list the callback writes to is built before the notices and
  // destroyed after them.
  mpris::FixedSpeedNotices notices{[this](const std::string& text) { said.push_back(text); }};
};

TEST_F(FixedSpeedNoticesTest, EachDecksPlayerThatKeepsItsSpeedIsSaidOnceAndShownWhileOnADeck) {
  const mpris::BusPlayer& mpv = add("mpv Media Player", {0.01, 100});
  const mpris::BusPlayer& rhythmbox = add("Rhythmbox", {1, 1});
  const mpris::BusPlayer& audacious = add("Audacious", {1, 1});
  const std::string rhythmboxWord =
      "Rhythmbox cannot change its speed: the pitch fader does nothing for this deck";

  // Audacious is already among the players but on neither deck, so a single text here shows that
  // being found is not enough.
  notices.look(players, {rhythmbox.window, mpv.window});
  EXPECT_EQ(said, std::vector<std::string>{rhythmboxWord});
  EXPECT_EQ(notices.deckLines()[0], rhythmboxWord);
  EXPECT_EQ(notices.deckLines()[1], "");

  // The line follows Rhythmbox's window from index 0 to index 1, though nothing new is said.
  notices.look(players, {mpv.window, rhythmbox.window});  // swapped, again and again
  notices.look(players, {mpv.window, rhythmbox.window});
  EXPECT_EQ(said.size(), 1U) << "said once per player";
  EXPECT_EQ(notices.deckLines()[0], "");
  EXPECT_EQ(notices.deckLines()[1], rhythmboxWord);

  notices.look(players, {audacious.window, 0});
  EXPECT_EQ(said.back(),
            "Audacious cannot change its speed: the pitch fader does nothing for this deck");
  EXPECT_EQ(said.size(), 2U) << "a player not on a deck is not said";
  EXPECT_EQ(notices.deckLines()[1], "") << "no player on deck 2";
}

TEST_F(FixedSpeedNoticesTest, APlayerIsJudgedOnlyOnceItsPropertiesAreRead) {
  // The rates already look fixed, so only the two unread flags hold the word back. The silent
  // looks must not count the player as said, or the last one would stay silent too.
  mpris::BusPlayer& late = add("", {1, 1}, false);
  late.name = "org.mpris.MediaPlayer2.strawberry";
  notices.look(players, {late.window, 0});
  EXPECT_TRUE(said.empty()) << "its rates are not known yet";
  late.facts.playerRead = true;
  notices.look(players, {late.window, 0});
  EXPECT_TRUE(said.empty()) << "the name it gives itself is not known yet";
  late.facts.rootAnswered = true;
  notices.look(players, {late.window, 0});
  EXPECT_EQ(said, std::vector<std::string>{"strawberry cannot change its speed: the pitch fader "
                                           "does nothing for this deck"})
      << "a player without an Identity by its bus name";
}

// Its Player properties may come before its Identity: the word waits for the name it gives
// itself rather than say its bus name.
TEST_F(FixedSpeedNoticesTest, APlayerIsNamedAsItNamesItselfWhateverAnswersFirst) {
  // `add` sets both flags, so the root's answer is taken back below. Comparing the whole list at
  // the end also rules out an earlier text with the lower-case bus name.
  mpris::BusPlayer& player = add("", {1, 1});
  player.name = "org.mpris.MediaPlayer2.strawberry";
  player.facts.rootAnswered = false;
  notices.look(players, {player.window, 0});
  EXPECT_TRUE(said.empty());
  player.facts.identity = "Strawberry";
  player.facts.rootAnswered = true;
  notices.look(players, {player.window, 0});
  EXPECT_EQ(said, std::vector<std::string>{"Strawberry cannot change its speed: the pitch fader "
                                           "does nothing for this deck"});
}

}  // namespace
