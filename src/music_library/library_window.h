// The library window: the music folders' tracks, found as the DJ types and ordered by a click on
// a column, in the console's colours.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "music_library/tempo_analysis.h"
#include "music_library/track_table.h"
#include "music_library/track_tempos.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/list_view.h"
#include "ui/timer.h"

namespace music_library {

class BackgroundScan;
class DeckLoading;

class LibraryWindow final : public ui::Form {
 public:
  // The console's main form must exist first. The scan starts at once on a thread of its own
  // (`wake` is called there when it has tracks to hand over); what goes wrong is said to `say`.
  // "Deck 1" and "Deck 2" (and F1, F2) put the selected track on that deck through `decks`.
  // The tempo column shows the tempos with the console's decimal separator; the tracks without
  // one are analysed by `analysisProgram` (none when empty) once the scan is over.
  LibraryWindow(ui::Application& app, DeckLoading& decks, std::string indexFile,
                std::vector<std::string> folders, TempoSources tempos, char decimalSeparator,
                std::string analysisProgram, std::function<void()> wake,
                std::function<void(const std::string&)> say);
  ~LibraryWindow() override;

  // The window at another client size, its list as large as the size leaves; no smaller than
  // LeastSize.
  void fitTo(int width, int height);
  static constexpr ui::Point LeastSize{480, 240};

  // Takes what the scan handed over since the last call; the host's loop calls it as it wakes.
  void takeScan();
  // A tempo the console found in the track of that path (in BPM, as found): its row shows it
  // at once, and the index keeps it.
  void tempoFound(const std::string& path, float bpm);

 private:
  void layOut();
  void loadOnto(int deck);
  // Runs `change` of the table, the same track selected afterwards wherever it moved.
  template <typename Change>
  void keepingSelection(Change change);
  // Takes in what the analysis found; its timer calls it.
  void followAnalysis();
  // Shows the tempos found (in BPM as found, by path) and keeps them in the index.
  void showFound(const std::unordered_map<std::string, float>& found);
  void search();
  void sortBy(int column);
  void showCount();
  std::string cellText(int row, int column) const;

  ui::EditBox& searchField_;
  ui::Label& status_;
  ui::ListView& list_;
  ui::Panel& deck1_;
  ui::Panel& deck2_;
  DeckLoading& decks_;
  char decimalSeparator_ = '.';
  TrackTable table_;
  TempoSources tempoSources_;
  BackgroundAnalysis analysis_;
  ui::Timer analysisTimer_;
  std::unique_ptr<BackgroundScan> scan_;
  bool shownFinished_ = false;  // the status says the scan is over
};

}  // namespace music_library
