// The library window.
#include "music_library/library_window.h"

#include <malloc.h>

#include <array>

#include "base/text_encoding.h"
#include "base/virtual_keys.h"
#include "deck/palette.h"
#include "music_library/background_scan.h"
#include "music_library/deck_loading.h"
#include "tempo/bpm_values.h"
#include "ui/event_binding.h"

namespace music_library {
namespace {

// Shows the music folders' tracks in a list that can be searched and sorted, and puts the selected
// one on a deck. The constructor builds the controls and starts the scan last. Each takeScan then
// moves what the scan has ready into the table, and the arrival of tempos starts the analysis of
// the tracks still without one, which a timer polls while it runs. The list draws its text through
// cellText and takes its row count from the table, so a change of the table has to be followed by
// a new row count; keepingSelection and search both see to that.
constexpr int Width = 720;
constexpr int Height = 480;
constexpr int Margin = 8;
constexpr int FieldHeight = 21;
constexpr int ButtonWidth = 90;
constexpr int ButtonHeight = 25;
constexpr int AnalysisPollMs = 250;

// In the order of listColumns: sortBy and cellText turn the list's column number into a Column by
// this array, so the two must change together.
constexpr std::array<Column, 5> Columns = {Column::Artist, Column::Title, Column::Album,
                                           Column::Length, Column::Tempo};

// The widths add up to 696, which fits the list's 704 at the window's starting width of 720.
std::vector<ui::ListColumn> listColumns() {
  return {{"Artist", 180},
          {"Title", 250},
          {"Album", 150},
          {"Length", 56, ui::Alignment::Right},
          {"BPM", 60, ui::Alignment::Right}};
}

// Rounds to the nearest second before splitting, so that 59600 ms gives 60 seconds and "1:00", not
// "0:60". A length of zero or less leaves the cell blank.
std::string lengthText(int ms) {
  if (ms <= 0) return "";
  const int seconds = (ms + 500) / 1000;
  const std::string secondsText = std::to_string(seconds % 60);
  return std::to_string(seconds / 60) + ":" + (secondsText.size() < 2 ? "0" : "") + secondsText;
}

// A count with a comma between each group of three digits: "1,234".
std::string countText(std::size_t n) {
  const std::string digits = std::to_string(n);
  std::string text;
  for (std::size_t at = 0; at < digits.size(); ++at) {
    // In "1234" three digits are left at index 1, so the comma goes before the 2; the test for at
    // > 0 keeps "123" from starting with one.
    if (at > 0 && (digits.size() - at) % 3 == 0) text.push_back(',');
    text.push_back(digits[at]);
  }
  return text;
}

ui::Font consoleFont(ui::Color color) {
  ui::Font font;
  font.typeface.height = 13;
  font.color = color;
  return font;
}

}  // namespace

LibraryWindow::LibraryWindow(ui::Application& app, DeckLoading& decks, std::string indexFile,
                             std::vector<std::string> folders, TempoSources tempos,
                             char decimalSeparator, std::string analysisProgram,
                             std::function<void()> wake,
                             std::function<void(const std::string&)> say)
    : ui::Form(app, "Library"),
      searchField_(add<ui::EditBox>("Search")),
      status_(add<ui::Label>("Status")),
      list_(add<ui::ListView>("Tracks")),
      deck1_(add<ui::Panel>("Deck1")),
      deck2_(add<ui::Panel>("Deck2")),
      decks_(decks),
      decimalSeparator_(decimalSeparator),
      tempoSources_(tempos),
      analysis_(std::move(analysisProgram)),
      analysisTimer_(app, "AnalysisTimer", AnalysisPollMs, false) {
  setCaption("Corvane - Library");
  setClientSize(Width, Height);
  setColor(palette::Window);
  setKeyPreview(true);

  searchField_.setColor(palette::Unlit);
  searchField_.setFont(consoleFont(palette::Lit));
  ui::bind(searchField_, ui::TextChange, [this](ui::Control&) { search(); });
  ui::bind(searchField_, ui::KeyDown, [this](ui::Control&, std::uint16_t& key, ui::ShiftState) {
    // Enter or Down in the field goes on to the list, its first track selected.
    if (key != base::vk::Return && key != base::vk::Down) return;
    // The key comes by reference: zeroed, it reaches whatever looks at it next as no key.
    key = 0;
    setFocus(&list_);
    // A track already selected stays so; only a list without a selection gets its first row.
    if (list_.selected() < 0) list_.setSelected(0);
  });

  status_.setFont(consoleFont(palette::Unlit));
  status_.setCaption("Reading the library...");

  list_.setColumns(listColumns());
  list_.setColor(palette::AboutBox);
  list_.setFont(consoleFont(palette::Unlit));
  list_.setHeaderColor(palette::SteelButton);
  list_.setSelectionColors(palette::Unlit, palette::Lit);
  list_.cellText = [this](int row, int column) { return cellText(row, column); };
  ui::bind(list_, ui::ColumnClick, [this](ui::ListView&, int column) { sortBy(column); });
  list_.setSortMark(0, false);
  // The deck buttons as the console's own: flat blue panels with white bold captions.
  ui::Font buttonFont = consoleFont(ui::colors::White);
  buttonFont.typeface.bold = true;
  for (ui::Panel* button : {&deck1_, &deck2_}) {
    const int deck = button == &deck1_ ? 1 : 2;
    button->setColor(palette::BlueButton);
    button->setFont(buttonFont);
    button->setCaption("Deck " + std::to_string(deck));
    button->setHint("Puts the selected track on deck " + std::to_string(deck) + " (F" +
                    std::to_string(deck) + ")");
    // `deck` is captured by value, since the loop's variable is gone by the time of a click.
    ui::bind(*button, ui::Click, [this, deck](ui::Control&) { loadOnto(deck); });
  }
  layOut();
  // F1 and F2 are the buttons' keys, wherever the focus is in the window.
  ui::bind(*this, ui::KeyDown, [this](ui::Control&, std::uint16_t& key, ui::ShiftState shift) {
    // With Shift or another modifier held, F1 and F2 are left alone for other handlers.
    if (shift != ui::ShiftState() || (key != base::vk::F1 && key != base::vk::F2)) return;
    loadOnto(key == base::vk::F1 ? 1 : 2);
    key = 0;
  });
  setTabOrder({&searchField_, &list_});

  ui::bind(analysisTimer_, ui::Tick, [this](ui::Timer&) { followAnalysis(); });
  // Last, because the scan's thread may call `wake` as soon as it runs, and by now the controls
  // and handlers are in place. `tempos` can be moved from here: tempoSources_ took its own copy in
  // the initialiser list.
  scan_ = std::make_unique<BackgroundScan>(std::move(indexFile), std::move(folders),
                                           std::move(tempos), std::move(wake), std::move(say));
}

// Defined here, where BackgroundScan is a complete type; the header only declares it, and
// unique_ptr needs the whole type to delete it.
LibraryWindow::~LibraryWindow() = default;

void LibraryWindow::fitTo(int width, int height) {
  setClientSize(width, height);
  layOut();
}

// The list takes the height left between the search field and the buttons. For 720 by 480 it
// starts at 37, the buttons at 447, and the list is 447 - 8 - 37 = 402 high.
void LibraryWindow::layOut() {
  searchField_.setBounds({Margin, Margin, 300, FieldHeight});
  status_.setBounds({Margin + 310, Margin + 4, width() - 2 * Margin - 310, FieldHeight});
  const int listTop = Margin + FieldHeight + Margin;
  const int buttonTop = height() - Margin - ButtonHeight;
  list_.setBounds({Margin, listTop, width() - 2 * Margin, buttonTop - Margin - listTop});
  deck1_.setBounds({Margin, buttonTop, ButtonWidth, ButtonHeight});
  deck2_.setBounds({2 * Margin + ButtonWidth, buttonTop, ButtonWidth, ButtonHeight});
}

void LibraryWindow::takeScan() {
  std::optional<TableRows> tracks = scan_->Take();
  std::optional<std::unordered_map<std::string, float>> tempos = scan_->TakeTempos();
  const bool finished = scan_->Finished();
  // A wake that brings nothing new leaves the status text alone, such as a deck's answer; the end
  // of the scan counts as news even without tracks.
  if (!tracks && !tempos && finished == shownFinished_) return;
  shownFinished_ = finished;
  // Tracks go in before tempos, so that the tempos meet the new rows, and both share one restoring
  // of the selection.
  keepingSelection([&] {
    if (tracks) table_.SetTracks(std::move(*tracks));
    if (tempos) table_.SetTempos(*tempos);
  });
  if (finished) ::malloc_trim(0);  // the copies handed over are gone
  // Runs after SetTempos, so that only tracks still lacking a tempo are counted and handed out.
  if (tempos) {
    // The tracks in path order, a share at a time: the table keeps them, nothing else.
    analysis_.Analyse(table_.countWithoutTempo(),
                      [this, from = std::size_t{0}](std::size_t count) mutable {
                        return table_.pathsWithoutTempo(from, count);
                      });
    analysisTimer_.setEnabled(analysis_.running());
  }
  showCount();
}

void LibraryWindow::loadOnto(int deck) {
  if (list_.selected() < 0) {
    status_.setCaption("Select a track first");
    return;
  }
  // A copy, as is the text below: the answer may come after a search or a scan has changed the
  // table's rows.
  const Track track = table_.track(static_cast<std::size_t>(list_.selected()));
  const std::string onDeck =
      base::windows1252FromUtf8(track.tags.title) + " is on deck " + std::to_string(deck);
  decks_.load(deck, track, [this, onDeck](const std::string& refusal) {
    status_.setCaption(refusal.empty() ? onDeck : refusal);
  });
}

template <typename Change>
void LibraryWindow::keepingSelection(Change change) {
  // The path is remembered, not the row, because a sort or new tracks can move the track, say from
  // row 12 to row 3. It has to be copied before `change` runs, and the row count set before the
  // new row is selected.
  const int selected = list_.selected();
  const std::string path =
      selected >= 0 ? table_.track(static_cast<std::size_t>(selected)).path : "";
  change();
  list_.setRowCount(static_cast<int>(table_.size()));
  if (!path.empty()) list_.setSelected(table_.rowOf(path));
}

void LibraryWindow::followAnalysis() {
  showFound(analysis_.Poll());
  // Poll may have taken in the last share, in which case the timer stops here and the count below
  // drops its "Analysing" part.
  analysisTimer_.setEnabled(analysis_.running());
  showCount();
}

void LibraryWindow::tempoFound(const std::string& path, float bpm) {
  showFound({{path, bpm}});
}

void LibraryWindow::showFound(const std::unordered_map<std::string, float>& found) {
  if (found.empty()) return;
  // The index gets the tempos as found; only the copy made below is fitted to the range shown, so
  // the stored value doesn't depend on that setting.
  scan_->KeepTempos(found);
  std::unordered_map<std::string, float> shown = found;
  for (auto& [path, bpm] : shown) bpm = ShownTempo(bpm, tempoSources_.range);
  keepingSelection([&] { table_.SetTempos(shown); });
}

void LibraryWindow::search() {
  // The field holds Windows-1252 while the table searches in UTF-8; cellText converts the other
  // way.
  table_.Search(base::utf8FromWindows1252(searchField_.caption()));
  list_.setRowCount(static_cast<int>(table_.size()));
  // Unlike the other changes, a search selects the first match, so that Enter and then F1 loads
  // it; -1 clears the selection when nothing matches.
  list_.setSelected(table_.size() > 0 ? 0 : -1);
  showCount();
}

void LibraryWindow::sortBy(int column) {
  keepingSelection([&] { table_.SortBy(Columns[static_cast<std::size_t>(column)]); });
  // The table chooses the direction, so the mark is read back from it after the sort.
  list_.setSortMark(column, table_.descending());
}

void LibraryWindow::showCount() {
  std::string text = countText(table_.size()) + " of " + countText(table_.total()) + " tracks";
  // Uses the state takeScan last took in, so the text agrees with the tracks already in the table.
  if (!shownFinished_) text += ", scanning the music folders...";
  if (analysis_.running())
    text += ". Analysing " + countText(analysis_.done()) + " of " + countText(analysis_.total());
  status_.setCaption(text);
}

std::string LibraryWindow::cellText(int row, int column) const {
  const auto at = static_cast<std::size_t>(row);
  const TrackTags tags = table_.track(at).tags;
  switch (Columns[static_cast<std::size_t>(column)]) {
    case Column::Artist: return base::windows1252FromUtf8(tags.artist);
    case Column::Title: return base::windows1252FromUtf8(tags.title);
    case Column::Album: return base::windows1252FromUtf8(tags.album);
    case Column::Length: return lengthText(tags.lengthMs);
    case Column::Tempo: break;
  }
  const float bpm = table_.tempo(at);
  // A tempo of zero means none is known and leaves the cell blank.
  return bpm > 0 ? tempo::BpmText(bpm, decimalSeparator_) : "";
}

}  // namespace music_library
