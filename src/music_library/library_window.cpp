// The library window.
#include "music_library/library_window.h"

#include <array>

#include "base/text_encoding.h"
#include "base/virtual_keys.h"
#include "deck/palette.h"
#include "music_library/background_scan.h"

namespace music_library {
namespace {

constexpr int Width = 720;
constexpr int Height = 480;
constexpr int Margin = 8;
constexpr int FieldHeight = 21;

constexpr std::array<Column, 5> Columns = {Column::Artist, Column::Title, Column::Album,
                                           Column::Length, Column::Tempo};

std::vector<ui::ListColumn> listColumns() {
  return {{"Artist", 180},
          {"Title", 250},
          {"Album", 150},
          {"Length", 56, ui::Alignment::Right},
          {"BPM", 60, ui::Alignment::Right}};
}

std::string lengthText(int ms) {
  if (ms <= 0) return "";
  const int seconds = (ms + 500) / 1000;
  const std::string secondsText = std::to_string(seconds % 60);
  return std::to_string(seconds / 60) + ":" + (secondsText.size() < 2 ? "0" : "") + secondsText;
}

// A count with a comma between each group of three digits: "1,234".
std::string countText(std::size_t n) {
  std::string digits = std::to_string(n);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<std::size_t>(at), ",");
  return digits;
}

ui::Font consoleFont(ui::Color color) {
  ui::Font font;
  font.typeface.height = 13;
  font.color = color;
  return font;
}

}  // namespace

LibraryWindow::LibraryWindow(ui::Application& app, std::string indexFile,
                             std::vector<std::string> folders, std::function<void()> wake,
                             std::function<void(const std::string&)> say)
    : ui::Form(app, "Library"),
      searchField_(add<ui::EditBox>("Search")),
      status_(add<ui::Label>("Status")),
      list_(add<ui::ListView>("Tracks")) {
  setCaption("Corvane - Library");
  setClientSize(Width, Height);
  setColor(palette::Window);
  setKeyPreview(true);

  searchField_.setBounds({Margin, Margin, 300, FieldHeight});
  searchField_.setColor(palette::Unlit);
  searchField_.setFont(consoleFont(palette::Lit));
  searchField_.OnChange = [this](ui::Control&) { search(); };
  searchField_.OnKeyDown = [this](ui::Control&, std::uint16_t& key, ui::ShiftState) {
    // Enter or Down in the field goes on to the list, its first track selected.
    if (key != base::vk::Return && key != base::vk::Down) return;
    key = 0;
    setFocus(&list_);
    if (list_.selected() < 0) list_.setSelected(0);
  };

  status_.setBounds({Margin + 310, Margin + 4, Width - 2 * Margin - 310, FieldHeight});
  status_.setFont(consoleFont(palette::Unlit));
  status_.setCaption("Reading the library...");

  const int listTop = Margin + FieldHeight + Margin;
  list_.setBounds({Margin, listTop, Width - 2 * Margin, Height - listTop - Margin});
  list_.setColumns(listColumns());
  list_.setColor(palette::AboutBox);
  list_.setFont(consoleFont(palette::Unlit));
  list_.setHeaderColor(palette::SteelButton);
  list_.setSelectionColors(palette::Unlit, palette::Lit);
  list_.cellText = [this](int row, int column) { return cellText(row, column); };
  list_.OnColumnClick = [this](ui::ListView&, int column) { sortBy(column); };
  list_.setSortMark(0, false);
  setTabOrder({&searchField_, &list_});

  scan_ = std::make_unique<BackgroundScan>(std::move(indexFile), std::move(folders),
                                           std::move(wake), std::move(say));
}

LibraryWindow::~LibraryWindow() = default;

void LibraryWindow::takeScan() {
  if (std::optional<std::vector<Track>> tracks = scan_->Take()) {
    table_.SetTracks(std::move(*tracks));
    list_.setRowCount(static_cast<int>(table_.size()));
  }
  showCount();
}

void LibraryWindow::search() {
  table_.Search(base::utf8FromWindows1252(searchField_.caption()));
  list_.setRowCount(static_cast<int>(table_.size()));
  list_.setSelected(table_.size() > 0 ? 0 : -1);
  showCount();
}

void LibraryWindow::sortBy(int column) {
  table_.SortBy(Columns[static_cast<std::size_t>(column)]);
  list_.setSortMark(column, table_.descending());
  list_.setRowCount(static_cast<int>(table_.size()));
}

void LibraryWindow::showCount() {
  std::string text = countText(table_.size()) + " of " + countText(table_.total()) + " tracks";
  if (!scan_->Finished()) text += ", scanning the music folders...";
  status_.setCaption(text);
}

std::string LibraryWindow::cellText(int row, int column) const {
  const auto at = static_cast<std::size_t>(row);
  const TrackTags& tags = table_.track(at).tags;
  switch (Columns[static_cast<std::size_t>(column)]) {
    case Column::Artist: return base::windows1252FromUtf8(tags.artist);
    case Column::Title: return base::windows1252FromUtf8(tags.title);
    case Column::Album: return base::windows1252FromUtf8(tags.album);
    case Column::Length: return lengthText(tags.lengthMs);
    case Column::Tempo: break;
  }
  const float bpm = table_.tempo(at);
  return bpm > 0 ? std::to_string(bpm).substr(0, std::to_string(bpm).find('.') + 3) : "";
}

}  // namespace music_library
