// The library window with a tempo the console finds while it is open: the track's row shows it
// at once, the order by tempo takes it in, and the index keeps it for the next start.
#include "music_library/library_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "music_library/deck_loading.h"
#include "music_library/library_files.h"
#include "music_library/library_index.h"
#include "support/toolkit/headless_fonts.h"
#include "support/toolkit/manual_clock.h"
#include "support/toolkit/recording_host.h"
#include "tempo/bpm_values.h"
#include "ui/application.h"

namespace music_library {
namespace {

using music_library_test::TempFolder;
using music_library_test::WriteText;
using ::testing::ElementsAre;

// Positions in the track list, used both to read a cell and to name the clicked header, so they
// must follow the order of the window's columns.
constexpr int TitleColumn = 1;
constexpr int TempoColumn = 4;

class NoDecks final : public DeckLoading {
 public:
  // Refuses within the call itself, so a caller has its answer before load returns.
  void load(int, const Track&, Said said) override { said("no decks here"); }
};

struct LibraryWindowTest : public ::testing::Test {
  LibraryWindowTest() {
    std::filesystem::create_directory(folder / "music");
    // Each file holds only its own name as text, so there are no tags to read and the Title column
    // shows the file name.
    for (const char* name : {"a.flac", "b.flac", "c.flac"})
      WriteText(folder / ("music/" + std::string(name)), name);
  }

  // The window's scan taken in as the host's loop would, until the status says it is over.
  void takeTheWholeScan(LibraryWindow& window) {
    const auto& status = dynamic_cast<const ui::Label&>(*window.find("Status"));
    // Each round waits at most a second, so a scan that never ends fails after about 100 seconds
    // instead of hanging.
    for (int wakes = 0; wakes < 100; ++wakes) {
      {
        std::unique_lock held(lock);
        // Waiting on the counter keeps a wake that came before the wait. The lock is let go before
        // takeScan, as the wake callback takes it too.
        woken.wait_for(held, std::chrono::seconds(1), [this] { return wakes_ > 0; });
        wakes_ = 0;
      }
      window.takeScan();
      if (status.caption().find("scanning") == std::string::npos) return;
    }
    // FAIL returns from this helper only, which must therefore return void.
    FAIL() << "the scan did not end: " << status.caption();
  }
  std::vector<std::string> column(const ui::ListView& list, int at) const {
    std::vector<std::string> cells;
    for (int row = 0; row < list.rowCount(); ++row) cells.push_back(list.cellText(row, at));
    return cells;
  }

  TempFolder folder;
  // The application refers to the host and clock, and the form to the application, so this order
  // of declaration matters.
  toolkit_test::ManualClock clock{1000};
  toolkit_test::RecordingHost host;
  ui::Application app{host, clock, toolkit_test::headlessFonts()};
  ui::Form console{app, "Console"};
  NoDecks decks;
  std::mutex lock;
  std::condition_variable woken;
  int wakes_ = 0;
};

TEST_F(LibraryWindowTest, ATempoTheConsoleFindsShowsInItsRowAtOnceAndIsKeptInTheIndex) {
  const std::string index = folder / "data/library.sqlite";
  {
    // Declared before the window, whose callback writes to it, so that it outlives the window.
    std::vector<std::string> said;
    LibraryWindow window(
        app, decks, index, {folder / "music"}, {folder / "Songs.CVN", "", {70, 180}}, ',', "",
        [this] {
          const std::lock_guard held(lock);
          ++wakes_;
          woken.notify_all();
        },
        [&said](const std::string& line) { said.push_back(line); });
    takeTheWholeScan(window);
    auto& list = dynamic_cast<ui::ListView&>(*window.find("Tracks"));
    // Sorted by tempo while all tempos are blank, so the rows below can only move because of
    // tempoFound.
    list.OnColumnClick(list, TempoColumn);
    EXPECT_THAT(column(list, TempoColumn), ElementsAre("", "", ""));

    window.tempoFound(folder / "music/c.flac", 128);
    // Folded into the range, as the console shows it.
    window.tempoFound(folder / "music/b.flac", 200);
    // 200 lies above 180 and is halved to 100, which puts b before c at 128; a, still without a
    // tempo, comes last.
    EXPECT_THAT(column(list, TitleColumn), ElementsAre("b.flac", "c.flac", "a.flac"));
    EXPECT_THAT(column(list, TempoColumn),
                ElementsAre(tempo::BpmText(100, ','), tempo::BpmText(128, ','), ""));
    EXPECT_TRUE(said.empty());
  }
  std::vector<float> tempos;
  // The window is closed by now, so this reads what was stored: 200 as found, not the folded 100,
  // and 0 for the track without a tempo.
  for (const Track& track : LibraryIndex(index, [](const std::string&) {}).Tracks())
    tempos.push_back(track.tempo);
  EXPECT_THAT(tempos, ElementsAre(0, 200, 128));
}

}  // namespace
}  // namespace music_library
