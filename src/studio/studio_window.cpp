// The studio window: the simulated players and card as labels, refreshed by a timer.
#include "studio/studio_window.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/numbers.h"
#include "sim/studio.h"
#include "ui/controls.h"
#include "ui/event_binding.h"

namespace studio {
namespace {

// Turns the state of players and card into label texts, chooses a window place beside the console,
// and shows a studio in a form. The constructor lays out labels from top to bottom, each block
// starting at the y where the one above ended, and takes the client height from the last. The
// layout then stays fixed: refresh, run once at construction and afterwards by the timer, pulls
// values through the view and rewrites the captions. Control goes back to the studio through a
// click on a player row, which calls the view's stall.
constexpr int Margin = 8;
constexpr int RowHeight = 18;
constexpr int ClientWidth = 600;
constexpr int PlayerRowsTop = 28;
constexpr int CardBlockGap = 12;
constexpr int RefreshMs = 100;

// Player columns: number, window title, state, time.
constexpr int NameX = Margin, NameWidth = 64;
constexpr int TitleX = 76, TitleWidth = 300;
constexpr int StateX = 380, StateWidth = 100;
constexpr int TimeX = 484, TimeWidth = ClientWidth - Margin - TimeX;
// Card columns: channel, level, volume, monitor, rate.
constexpr int ChannelX = Margin, LevelX = 150, VolumeX = 240, MonitorX = 330, RateX = 420;
constexpr int CellWidth = 80;

// Expects zero or more: 7 becomes "07", while 123 stays "123".
std::string twoDigits(long long value) {
  std::string text = std::to_string(value);
  if (value < 10) text.insert(text.begin(), '0');
  return text;
}

// The minutes are neither padded nor turned into hours: 3725 seconds give "62:05".
std::string minutesSeconds(long long seconds) {
  return std::to_string(seconds / 60) + ":" + twoDigits(seconds % 60);
}

}  // namespace

// The order of the tests decides: a player both closed and hung reads "closed", and neither text
// gets the ", slow" suffix.
std::string playerStateText(const sim::Player& player) {
  if (player.closed()) return "closed";
  if (player.hung()) return "not answering";
  const std::string slow = player.answerDelayMs() > 0 ? ", slow" : "";
  switch (player.state()) {
    case sim::PlayState::Playing: return "playing" + slow;
    case sim::PlayState::Paused: return "paused" + slow;
    case sim::PlayState::Stopped: break;
  }
  return "stopped" + slow;
}

std::string playerTimeText(const sim::Player& player) {
  const std::string length = minutesSeconds(player.song().lengthSeconds);
  if (player.state() == sim::PlayState::Stopped) return "-:--.- / " + length;
  // Everything is taken from one whole number of tenths, cut off and not rounded, so that seconds
  // and tenths cannot disagree. 61250 ms give 612 tenths, shown as "1:01.2".
  const auto tenths = static_cast<long long>(std::floor(player.positionMs() / 100));
  return minutesSeconds(tenths / 10) + "." + std::to_string(tenths % 10) + " / " + length;
}

std::string channelLevelText(const sim::Card& card, int channel) {
  const auto mix = card.channelMix(channel);
  return mix ? std::to_string(mix->level) : "-";
}

std::string channelVolumeText(const sim::Card& card, int channel) {
  const auto mix = card.channelMix(channel);
  // Two things can be absent, the channel's mix and the volume within it; the mix must be tested
  // first, as reading the volume needs it.
  return mix && mix->volume ? std::to_string(*mix->volume) : "-";
}

std::string channelMonitorText(const sim::Card& card, int channel) {
  const auto mix = card.channelMix(channel);
  if (!mix) return "-";
  return mix->monitor ? "on" : "off";
}

std::string channelRateText(const sim::Card& card, int channel) {
  // The factor is scaled to a percentage, so 1.0 reads "100.00 %". It does not depend on
  // channelMix, so a rate is shown even while the other columns read "-".
  return base::formatFixed(card.rateFactor(channel) * 100, 2, '.') + " %";
}

std::string mixerVolumeText(std::optional<int> steps) {
  return steps ? std::to_string(*steps) : "not set";
}

std::string driverText(const sim::Card& card, bool cardPresent) {
  if (!cardPresent) return "no card";
  return card.isOpen() ? "open" : "closed";
}

ui::Point placeBeside(const ui::Rect& console, ui::Point size, const ui::Rect& screen,
                      const std::vector<ui::Rect>& taken) {
  const auto onScreen = [&](ui::Point at) {
    // The cut with the screen equals the window only when no part of the window lies outside it.
    return screen.intersect({at.x, at.y, size.x, size.y}) == ui::Rect{at.x, at.y, size.x, size.y};
  };
  const auto free = [&](ui::Point at) {
    return std::ranges::none_of(taken, [&](const ui::Rect& window) {
      return !window.intersect({at.x, at.y, size.x, size.y}).empty();
    });
  };
  // Lines the window up with the console's top but slides it to stay on the screen: with a screen
  // from 0 to 1080, a height of 300 and a console top of 900, the result is 780. The inner max is
  // needed for a window taller than the screen, where the upper bound would fall below the lower
  // one, which std::clamp does not allow.
  const int alignedTop =
      std::clamp(console.top, screen.top, std::max(screen.top, screen.bottom() - size.y));
  const int alignedLeft =
      std::clamp(console.left, screen.left, std::max(screen.left, screen.right() - size.x));
  const ui::Point right{console.right(), alignedTop};
  const ui::Point left{console.left - size.x, alignedTop};
  const ui::Point below{alignedLeft, console.bottom()};
  const ui::Point above{alignedLeft, console.top - size.y};
  const std::array<ui::Point, 4> beside = {right, left, below, above};
  // The first pass wants a side that is on the screen and clear of the taken windows; the second
  // gives up the latter, so covering another window is preferred to leaving the screen.
  for (const ui::Point at : beside) {
    if (onScreen(at) && free(at)) return at;
  }
  for (const ui::Point at : beside) {
    if (onScreen(at)) return at;
  }
  // This place is not wholly on the screen, which is how fitBeside recognises that nothing fitted.
  return below;
}

ui::Rect fitBeside(const ui::Rect& console, ui::Point size, ui::Point least, const ui::Rect& screen,
                   const std::vector<ui::Rect>& taken) {
  const ui::Point at = placeBeside(console, size, screen, taken);
  const ui::Rect whole{at.x, at.y, size.x, size.y};
  // placeBeside also returns a place when nothing fits, so its answer has to be tested again
  // before it is used at full size.
  if (screen.intersect(whole) == whole) return whole;
  // Each room is a strip along one side of the console, over the screen's full height or width, in
  // the same order in which placeBeside tries the sides.
  const std::array<ui::Rect, 4> rooms = {
      ui::Rect{console.right(), screen.top, screen.right() - console.right(), screen.height},
      ui::Rect{screen.left, screen.top, console.left - screen.left, screen.height},
      ui::Rect{screen.left, console.bottom(), screen.width, screen.bottom() - console.bottom()},
      ui::Rect{screen.left, screen.top, screen.width, console.top - screen.top}};
  for (const ui::Rect& room : rooms) {
    // Each dimension shrinks only as far as the room demands: 600 x 400 in a room of 450 x 1080
    // becomes 450 x 400.
    const ui::Point shrunk{std::min(size.x, room.width), std::min(size.y, room.height)};
    if (shrunk.x < least.x || shrunk.y < least.y) continue;
    // Placing the smaller window afresh lets the taken windows count again, so it may end up on
    // another side than the room that set its size.
    const ui::Point placed = placeBeside(console, shrunk, screen, taken);
    return {placed.x, placed.y, shrunk.x, shrunk.y};
  }
  return whole;
}

studio::PlayerLine SimulatedStudioView::player(int n) const {
  const std::string name = "Player " + std::to_string(n);
  // Only the upper bound is tested, so n must be at least 1. A waiting row keeps its name, which
  // makes refresh count it as shown and keeps hint lines off it.
  if (n > studio_.playerCount()) return {name, "", "not started", ""};
  const sim::Player& player = studio_.player(n);
  return {name, player.title(), playerStateText(player), playerTimeText(player)};
}

const sim::Card& SimulatedStudioView::card() const {
  return studio_.card();
}

std::string SimulatedStudioView::droppedLine() const {
  const std::vector<std::string>& lines = studio_.desktop().droppedLines();
  return lines.empty() ? "" : lines.back();
}

void SimulatedStudioView::stall(int n) {
  // The window may have rows for players that have not started; a click on one of those must do
  // nothing.
  if (n >= 1 && n <= studio_.playerCount()) studio_.player(n).hang(StallMs);
}

StudioWindow::StudioWindow(ui::Application& app, studio::StudioView& view, int playerRows,
                           bool cardPresent)
    : ui::Form(app, "Studio"),
      view_(view),
      cardPresent_(cardPresent),
      refreshTimer_(app, "Refresh", RefreshMs, true) {
  setCaption(view.caption());
  setColor(ui::colors::ButtonFace);
  setBorder(ui::BorderStyle::SingleFixed);
  addLabel("PlayersHeading", {Margin, Margin, 200, RowHeight}, true).setCaption("Players");
  // Shares the place of the first player row, which is free because this label is visible only
  // when no rows were laid out.
  noPlayers_ = &addLabel("NoPlayers", {TitleX, PlayerRowsTop, TitleWidth, RowHeight});
  noPlayers_->setCaption("no players");
  for (int n = 1; n <= playerRows; ++n) addPlayerRow(n);
  // With no player rows, one row's height is still kept for the "no players" label.
  const int rows = std::max(1, playerRows);
  const int droppedTop = PlayerRowsTop + rows * RowHeight;
  dropped_ = &addLabel("Dropped", {Margin, droppedTop, ClientWidth - 2 * Margin, RowHeight});
  const int cardEnd = addCardBlock(droppedTop + RowHeight + CardBlockGap);
  // The calls run from the inside out: deck notes start where the card block ended, routing where
  // the notes ended. A block that is not wanted returns its top unchanged and takes no space.
  setClientSize(ClientWidth, addRoutingBlock(addDeckNotesBlock(cardEnd)));
  ui::bind(refreshTimer_, ui::Tick, [this](ui::Timer&) { refresh(); });
  // Fills the labels without waiting for the first tick. It must come after all the blocks, since
  // refresh writes through label pointers that are null until then.
  refresh();
}

StudioWindow::~StudioWindow() = default;

void StudioWindow::refresh() {
  // Depends on the rows laid out, not on the players running.
  noPlayers_->setVisible(players_.empty());
  std::size_t shownRows = 0;
  for (std::size_t i = 0; i < players_.size(); ++i) {
    const studio::PlayerLine line = view_.player(static_cast<int>(i) + 1);
    players_[i].name->setCaption(line.name);
    players_[i].title->setCaption(line.title);
    players_[i].state->setCaption(line.state);
    players_[i].time->setCaption(line.detail);
    // Ends up one past the last named row, not as a count: names in rows 1 and 3 give 3, so the
    // blank row 2 gets no hint.
    if (!line.name.empty()) shownRows = i + 1;
  }
  showStartHint(shownRows);
  const std::string dropped = view_.droppedLine();
  dropped_->setCaption(dropped.empty() ? "No command dropped" : "Dropped: " + dropped);
  const sim::Card& card = view_.card();
  for (std::size_t channel = 0; channel < channels_.size(); ++channel) {
    const int c = static_cast<int>(channel);
    channels_[channel].level->setCaption(channelLevelText(card, c));
    channels_[channel].volume->setCaption(channelVolumeText(card, c));
    channels_[channel].monitor->setCaption(channelMonitorText(card, c));
    channels_[channel].rate->setCaption(channelRateText(card, c));
  }
  driver_->setCaption("Driver: " + driverText(card, cardPresent_));
  master_->setCaption("Master volume: " + mixerVolumeText(card.masterVolume()));
  monitor_->setCaption("Monitor volume: " + mixerVolumeText(card.monitorVolume()));
  const std::array<std::string, 2> notes = view_.deckNotes();
  // There are either no note labels or exactly two, so the index stays within the two notes.
  for (std::size_t deck = 0; deck < deckNotes_.size(); ++deck)
    deckNotes_[deck]->setCaption(notes[deck]);
  const std::vector<std::string> lines = view_.routingLines();
  for (std::size_t i = 0; i < routing_.size(); ++i) {
    // Rows beyond the lines delivered are blanked, which clears older text; lines beyond the rows
    // are not shown.
    routing_[i]->setCaption(i < lines.size() ? lines[i] : "");
  }
}

const ui::Label& StudioWindow::playerTitle(int n) const {
  // A row that does not exist makes at() throw std::out_of_range; n = 0 does too, because -1
  // converts to a huge index.
  return *players_.at(static_cast<std::size_t>(n - 1)).title;
}

const ui::Label& StudioWindow::playerState(int n) const {
  return *players_.at(static_cast<std::size_t>(n - 1)).state;
}

const ui::Label& StudioWindow::playerTime(int n) const {
  return *players_.at(static_cast<std::size_t>(n - 1)).time;
}

const ui::Label& StudioWindow::routingLine(int n) const {
  return *routing_.at(static_cast<std::size_t>(n - 1));
}

const ui::Label& StudioWindow::deckNote(int n) const {
  // Throws for every n when the studio shows no deck notes, as the list is then empty.
  return *deckNotes_.at(static_cast<std::size_t>(n - 1));
}

ui::Label& StudioWindow::addLabel(const std::string& name, const ui::Rect& bounds, bool bold,
                                  ui::Alignment alignment) {
  ui::Label& label = add<ui::Label>(name);
  label.setBounds(bounds);
  // Works on a copy of the label's font, so everything but the weight stays as it was.
  ui::Font font = label.font();
  font.typeface.bold = bold;
  label.setFont(font);
  label.setAlignment(alignment);
  return label;
}

void StudioWindow::showStartHint(std::size_t shownRows) {
  const std::vector<std::string> hint = view_.startHint();
  for (std::size_t i = 0; i < players_.size(); ++i) {
    // The first test also protects the unsigned subtraction from wrapping. With four rows, one
    // shown and two hint lines, rows 2 and 3 get the lines and row 4 none.
    const bool shown = i >= shownRows && i - shownRows < hint.size();
    players_[i].hint->setCaption(shown ? hint[i - shownRows] : "");
    players_[i].hint->setVisible(shown);
  }
}

const ui::Label& StudioWindow::hintLine(int n) const {
  return *players_.at(static_cast<std::size_t>(n - 1)).hint;
}

void StudioWindow::addPlayerRow(int n) {
  const int top = PlayerRowsTop + (n - 1) * RowHeight;
  const std::string id = std::to_string(n);
  PlayerRow row;
  row.name = &addLabel("PlayerName" + id, {NameX, top, NameWidth, RowHeight}, true);
  row.title = &addLabel("PlayerTitle" + id, {TitleX, top, TitleWidth, RowHeight});
  row.state = &addLabel("PlayerState" + id, {StateX, top, StateWidth, RowHeight});
  row.time =
      &addLabel("PlayerTime" + id, {TimeX, top, TimeWidth, RowHeight}, false, ui::Alignment::Right);
  // Lies across the same area as the row's four cells, so it stays hidden until showStartHint
  // gives it a line.
  row.hint = &addLabel("StartHint" + id, {NameX, top, ClientWidth - Margin - NameX, RowHeight});
  row.hint->setVisible(false);
  // A click on the row stalls its player, so that the console is seen to wait for nobody.
  for (ui::Label* cell : {row.name, row.title, row.state, row.time}) {
    cell->setHint("Click: the player stops answering for a moment");
    // n is captured by value because the handler runs long after this call has returned.
    ui::bind(*cell, ui::Click, [this, n](ui::Control&) { view_.stall(n); });
  }
  // refresh and the accessors take row n from index n - 1, so rows must be added in order from 1.
  players_.push_back(row);
}

int StudioWindow::addCardBlock(int top) {
  addLabel("CardHeading", {Margin, top, 60, RowHeight}, true).setCaption("Card");
  driver_ = &addLabel("Driver", {LevelX, top, 200, RowHeight});
  const struct {
    const char* name;
    const char* caption;
    int x;
  } headings[] = {{"ChannelHeading", "Channel", ChannelX},
                  {"LevelHeading", "Level", LevelX},
                  {"VolumeHeading", "Volume", VolumeX},
                  {"MonitorHeading", "Monitor", MonitorX},
                  {"RateHeading", "Rate", RateX}};
  const int headingTop = top + 22;
  for (const auto& heading : headings) {
    addLabel(heading.name, {heading.x, headingTop, CellWidth, RowHeight}, true)
        .setCaption(heading.caption);
  }
  // The card counts channels from 0 and the console decks from 1, hence captions such as "0 (deck
  // 1)". A row's index in channels_ is the channel number refresh asks for.
  for (int channel = 0; channel < 2; ++channel) {
    const int rowTop = headingTop + (channel + 1) * RowHeight;
    const std::string id = std::to_string(channel);
    addLabel("Channel" + id, {ChannelX, rowTop, LevelX - ChannelX, RowHeight})
        .setCaption(id + " (deck " + std::to_string(channel + 1) + ")");
    ChannelRow row;
    row.level = &addLabel("Level" + id, {LevelX, rowTop, CellWidth, RowHeight});
    row.volume = &addLabel("Volume" + id, {VolumeX, rowTop, CellWidth, RowHeight});
    row.monitor = &addLabel("Monitor" + id, {MonitorX, rowTop, CellWidth, RowHeight});
    row.rate = &addLabel("Rate" + id, {RateX, rowTop, ClientWidth - Margin - RateX, RowHeight});
    channels_.push_back(row);
  }
  // Skips the heading row and two channel rows, then a small gap: a top of 100 puts the headings
  // at 122 and the volumes at 182, and the block ends at 208.
  const int volumesTop = headingTop + 3 * RowHeight + 6;
  master_ = &addLabel("MasterVolume", {ChannelX, volumesTop, VolumeX - ChannelX, RowHeight});
  monitor_ = &addLabel("MonitorVolume", {VolumeX, volumesTop, 220, RowHeight});
  return volumesTop + RowHeight + Margin;
}

int StudioWindow::addDeckNotesBlock(int top) {
  // Asked only here, at construction; a view that changed its answer later would get no labels.
  if (!view_.showsDeckNotes()) return top;
  addLabel("DeckNotesHeading", {Margin, top, 200, RowHeight}, true).setCaption("Decks");
  for (int deck = 1; deck <= 2; ++deck) {
    const int rowTop = top + deck * RowHeight;
    const std::string id = std::to_string(deck);
    addLabel("DeckNoteName" + id, {NameX, rowTop, NameWidth, RowHeight}, true)
        .setCaption("Deck " + id);
    deckNotes_.push_back(
        &addLabel("DeckNote" + id, {TitleX, rowTop, ClientWidth - Margin - TitleX, RowHeight}));
  }
  // Three rows are the heading and the two decks.
  return top + 3 * RowHeight + Margin;
}

int StudioWindow::addRoutingBlock(int top) {
  // The number of rows is fixed here, and refresh fits the lines to it.
  const int rows = view_.routingRows();
  if (rows == 0) return top;
  addLabel("RoutingHeading", {Margin, top, 200, RowHeight}, true).setCaption("Routing");
  for (int row = 0; row < rows; ++row) {
    const int rowTop = top + (row + 1) * RowHeight;
    routing_.push_back(&addLabel("Routing" + std::to_string(row + 1),
                                 {Margin, rowTop, ClientWidth - 2 * Margin, RowHeight}));
  }
  return top + (rows + 1) * RowHeight + Margin;
}

}  // namespace studio
