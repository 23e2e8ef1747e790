// What a studio window shows of the studio the console runs against, whichever studio it is:
// its players, one line each, and the card's values as the console sent them.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace sim {
class Card;
}  // namespace sim

namespace studio {

struct PlayerLine {
  std::string name;    // the row's label: "Player 1", "Deck 2", ...
  std::string title;   // the window title the console reads
  std::string state;   // "playing", "paused", "stopped", "not answering", "closed", ...
  std::string detail;  // a simulated player's time; a real player's rate and volume
};

class StudioView {
 public:
  virtual ~StudioView() = default;
  // The window's caption: which studio it is.
  virtual std::string caption() const = 0;
  // Row n, 1-based; an empty title for a row without a player.
  virtual PlayerLine player(int n) const = 0;
  // The channel words, rates, master and monitor volume the console sent.
  virtual const sim::Card& card() const = 0;
  // What a deck's player cannot do of what the console's controls ask (it keeps its speed): a
  // line per deck, empty when there is nothing to say; shown only by a studio of real players.
  virtual bool showsDeckNotes() const { return false; }
  virtual std::array<std::string, 2> deckNotes() const { return {}; }
  // How a studio whose mix is not the card's own routes the decks: routingRows() lines, the
  // same number all the time; none for the simulated studio.
  virtual int routingRows() const { return 0; }
  virtual std::vector<std::string> routingLines() const { return {}; }
  // The last command the console dropped unsent, with its player ("player 1: Play was dropped:
  // ..."); empty while none was.
  virtual std::string droppedLine() const = 0;
  // What to start while the studio has fewer than two players to give the console, a line each
  // (the command lines to type among them); empty once there are two, and for a studio that
  // starts its players itself.
  virtual std::vector<std::string> startHint() const { return {}; }
  // A click on row n: a simulated player stops answering for a while; a real one is left alone.
  virtual void stall(int /*n*/) {}
};

}  // namespace studio
