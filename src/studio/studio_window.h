// The studio window of the Linux program: what the players and the card are doing, updated
// live, read through the studio's view. It shows the studio beside the console and is not part
// of the console.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "studio/studio_view.h"
#include "ui/form.h"
#include "ui/timer.h"

namespace sim {
class Card;
class Player;
class Studio;
}  // namespace sim

namespace ui {
class Label;
}

namespace studio {

// "playing", "paused", "stopped"; "not answering" while hung, "closed" once closed; a slow
// player's state says so: "playing, slow".
std::string playerStateText(const sim::Player& player);
// "m:ss.t / m:ss": the position in tenths and the song's length; "-:--.- / m:ss" when stopped.
std::string playerTimeText(const sim::Player& player);
// A deck channel's word taken apart: the level ("51"), the volume ("51", or "-" for a word
// without monitoring, which carries none) and the monitor switch ("on", "off"); "-" for each
// before any word was sent.
std::string channelLevelText(const sim::Card& card, int channel);
std::string channelVolumeText(const sim::Card& card, int channel);
std::string channelMonitorText(const sim::Card& card, int channel);
// The channel's rate as a percentage of normal speed with two decimals: "100.00 %".
std::string channelRateText(const sim::Card& card, int channel);
// A mixer volume in steps (-92..14 for the master), "not set" before the console sent one.
std::string mixerVolumeText(std::optional<int> steps);
// "open", "closed", "no card".
std::string driverText(const sim::Card& card, bool cardPresent);

// Where a window of `size` goes beside `console` (both frames on the screen, borders
// included) so that it never covers it: right of it, else left, else below, else above,
// each only if it fits on `screen`, first where it covers none of the windows `taken` as well;
// below and clipped to the screen when nothing fits.
ui::Point placeBeside(const ui::Rect& console, ui::Point size, const ui::Rect& screen,
                      const std::vector<ui::Rect>& taken = {});
// The same for a window that may be made smaller, down to `least`: where at its `size` it fits
// nowhere beside the console on the screen (no window manager moves it then), it is made as
// large as the first room beside the console (right, left, below, above) allows, and placed
// there; at its size and placed as placeBeside places it when no room is large enough.
ui::Rect fitBeside(const ui::Rect& console, ui::Point size, ui::Point least, const ui::Rect& screen,
                   const std::vector<ui::Rect>& taken = {});

// The simulated studio as the studio window reads it: a row waits as "not started" until its
// player appears, and shows its player's time.
class SimulatedStudioView final : public studio::StudioView {
 public:
  // How long a click on a player's row stops it answering.
  static constexpr long double StallMs = 1000;

  explicit SimulatedStudioView(sim::Studio& studio) : studio_(studio) {}

  std::string caption() const override { return "Simulated studio"; }
  studio::PlayerLine player(int n) const override;
  const sim::Card& card() const override;
  std::string droppedLine() const override;
  void stall(int n) override;

 private:
  sim::Studio& studio_;
};

class StudioWindow final : public ui::Form {
 public:
  // The console's main form must exist first: the first form is the application's main form.
  // `playerRows` rows are laid out at once (the players started and those still to appear),
  // so the window keeps its size.
  StudioWindow(ui::Application& app, studio::StudioView& view, int playerRows, bool cardPresent);
  ~StudioWindow() override;

  // Reads the studio again and writes every label; the timer does this every 100 ms.
  void refresh();
  const ui::Label& playerTitle(int n) const;
  const ui::Label& playerState(int n) const;
  const ui::Label& playerTime(int n) const;
  // Line n (1-based) of the studio's routing.
  const ui::Label& routingLine(int n) const;
  // Row n's line of the start hint (empty and hidden while the row shows a player).
  const ui::Label& hintLine(int n) const;
  // The last command the console dropped, below the players.
  const ui::Label& droppedLine() const { return *dropped_; }
  // Deck n's note (1 or 2), when the studio shows them.
  const ui::Label& deckNote(int n) const;

 private:
  struct PlayerRow {
    ui::Label* name = nullptr;
    ui::Label* title = nullptr;
    ui::Label* state = nullptr;
    ui::Label* time = nullptr;
    // A line of the studio's start hint, across the row while no player is shown on it.
    ui::Label* hint = nullptr;
  };
  struct ChannelRow {
    ui::Label* level = nullptr;
    ui::Label* volume = nullptr;
    ui::Label* monitor = nullptr;
    ui::Label* rate = nullptr;
  };

  ui::Label& addLabel(const std::string& name, const ui::Rect& bounds, bool bold = false,
                      ui::Alignment alignment = ui::Alignment::Left);
  void addPlayerRow(int n);
  // The start hint in the rows below the last player shown, as many lines as there are rows.
  void showStartHint(std::size_t shownRows);
  // The card's block below the player rows; returns the height it ends at.
  int addCardBlock(int top);
  // The decks' notes below the card's block, when the studio has them; the same.
  int addDeckNotesBlock(int top);
  // The studio's routing below them, when it has one; the same.
  int addRoutingBlock(int top);

  studio::StudioView& view_;
  bool cardPresent_ = true;
  std::vector<PlayerRow> players_;
  std::vector<ChannelRow> channels_;
  ui::Label* noPlayers_ = nullptr;
  ui::Label* dropped_ = nullptr;
  ui::Label* driver_ = nullptr;
  ui::Label* master_ = nullptr;
  ui::Label* monitor_ = nullptr;
  std::vector<ui::Label*> deckNotes_;
  std::vector<ui::Label*> routing_;
  ui::Timer refreshTimer_;
};

}  // namespace studio
