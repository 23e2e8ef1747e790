// Tests of the studio window's rows of real players: the decks' players first and labelled by
// deck, then the other players on the bus now, newest first; none that left but a deck's.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "mpris/studio.h"

namespace {

// Players found in this order, each with its window, its connection's order on the bus and
// whether it is still there.
std::vector<std::unique_ptr<mpris::BusPlayer>> found(
    std::initializer_list<std::tuple<platform::WindowHandle, std::uint64_t, bool>> players) {
  std::vector<std::unique_ptr<mpris::BusPlayer>> every;
  for (const auto& [window, order, present] : players) {
    auto player = std::make_unique<mpris::BusPlayer>();
    player->number = static_cast<int>(every.size()) + 1;
    player->window = window;
    player->connectionOrder = order;
    player->present = present;
    every.push_back(std::move(player));
  }
  return every;
}

// "name:window" per row.
std::vector<std::string> rows(const std::vector<std::unique_ptr<mpris::BusPlayer>>& every,
                              platform::WindowHandle deck1, platform::WindowHandle deck2) {
  std::vector<std::string> shown;
  for (const mpris::ShownPlayer& row : mpris::shownPlayers(every, deck1, deck2))
    shown.push_back(row.name + ":" + std::to_string(row.player->window));
  return shown;
}

using Rows = std::vector<std::string>;

// The newer player is on top, so deck 1: the studio's player 2.
TEST(ShownPlayers, LabelsThePlayersByTheirDecks) {
  const auto every = found({{11, 1, true}, {12, 2, true}});
  EXPECT_EQ(rows(every, 12, 11), (Rows{"Deck 1:12", "Deck 2:11"}));
}

TEST(ShownPlayers, BeforeTheDecksAreFoundShowsThePlayersNewestFirst) {
  const auto every = found({{11, 1, true}, {12, 2, true}, {13, 3, true}});
  EXPECT_EQ(rows(every, 0, 0), (Rows{"Player 3:13", "Player 2:12", "Player 1:11"}));
}

// Six players came and went: the ones on the bus now are shown, past the first four found.
TEST(ShownPlayers, ShowsThePlayersOnTheBusNowAfterOthersLeft) {
  const auto every = found({{11, 1, false},
                            {12, 2, false},
                            {13, 3, false},
                            {14, 4, true},
                            {15, 5, false},
                            {16, 6, true},
                            {17, 7, true}});
  EXPECT_EQ(rows(every, 17, 14), (Rows{"Deck 1:17", "Deck 2:14", "Player 6:16"}));
}

// A deck whose player quit keeps its row, which says so; the others that left are not shown.
TEST(ShownPlayers, KeepsADecksPlayerThatLeft) {
  const auto every = found({{11, 1, false}, {12, 2, true}, {13, 3, false}});
  EXPECT_EQ(rows(every, 12, 11), (Rows{"Deck 1:12", "Deck 2:11"}));
}

}  // namespace
