// The finder's thread: a result comes once, for the deck's latest request on the track its
// player still plays; every other one is dropped, and a track without a tempo is told once.
#include "analysis/tempo_finder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include "posix/temp_folder.h"
#include "support/case_name.h"

namespace {

using analysis::Analysis;
using analysis::TempoCache;
using analysis::TempoFinder;
using namespace std::chrono_literals;

// Three track files; each window plays the track in `urls`, and window n is deck n's.
class FinderFixture : public ::testing::Test {
 protected:
  FinderFixture() {
    for (const char* name : {"a.wav", "b.wav", "c.wav"}) std::ofstream(folder / name) << name;
  }

  std::string url(const std::string& name) const { return "file://" + folder / name; }

  // The finder's tempo for the deck, waited for; a safety net of a minute.
  std::optional<double> awaited(TempoFinder& finder, int deck) {
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < end) {
      if (auto bpm = finder.found(deck, deck)) return bpm;
      std::this_thread::sleep_for(1ms);
    }
    return std::nullopt;
  }

  // Every request made so far done with; a safety net of a minute.
  static void settle(TempoFinder& finder) {
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (!finder.idle() && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(finder.idle());
  }

  // A finder on `urls`, with the cache file in the folder unless `cached` is false.
  std::unique_ptr<TempoFinder> finderWith(const analysis::TempoRange& range,
                                          analysis::Analyser analyser, bool cached = true) {
    return std::make_unique<TempoFinder>(
        [this](platform::WindowHandle window) { return urls[window]; }, range,
        TempoCache(cached ? folder / "tempos" : "", errors), errors, std::move(analyser));
  }

  posix_test::TempFolder folder;
  std::map<platform::WindowHandle, std::string> urls;  // each window's track; window = deck
  std::ostringstream errors;
  std::atomic<int> analysed = 0;
};

Analysis tempo(double bpm) {
  return {bpm, "", {}};
}

TEST_F(FinderFixture, TellsTheFoldedTempoOnceAndKeepsItInTheCache) {
  urls[1] = url("a.wav");
  const auto counted = [this](double bpm) {
    return [this, bpm](const std::string&, const std::stop_token&) {
      ++analysed;
      return tempo(bpm);
    };
  };
  {
    const auto first = finderWith({70, 180}, counted(61.75));
    first->analyse(1, 1);
    EXPECT_EQ(awaited(*first, 1), 123.5);
    EXPECT_FALSE(first->found(1, 1));
  }
  const auto second = finderWith({60, 100}, counted(0));
  second->analyse(1, 1);
  EXPECT_EQ(awaited(*second, 1), 61.75);
  EXPECT_EQ(analysed, 1);
  EXPECT_EQ(errors.str(), "");
}

TEST_F(FinderFixture, DropsARequestCancelledOrReplacedMidAnalysis) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  const auto finderOwned = finderWith(
      {70, 180},
      [&](const std::string& path, const std::stop_token&) {
        if (path.ends_with("a.wav")) released.wait();
        return tempo(path.ends_with("b.wav") ? 128 : 100);
      },
      false);
  TempoFinder& finder = *finderOwned;
  urls[1] = url("a.wav");
  finder.analyse(1, 1);
  finder.cancel(1);
  release.set_value();
  settle(finder);
  EXPECT_FALSE(finder.found(1, 1));

  finder.analyse(1, 1);
  urls[1] = url("b.wav");
  finder.analyse(1, 1);
  EXPECT_EQ(awaited(finder, 1), 128);
  settle(finder);
  EXPECT_FALSE(finder.found(1, 1));
}

TEST_F(FinderFixture, DropsTheResultWhenThePlayerMovedToAnotherTrack) {
  const auto finderOwned = finderWith(
      {70, 180}, [](const std::string&, const std::stop_token&) { return tempo(120); }, false);
  TempoFinder& finder = *finderOwned;
  urls[1] = url("a.wav");
  finder.analyse(1, 1);
  settle(finder);
  urls[1] = url("b.wav");
  EXPECT_FALSE(finder.found(1, 1));
}

// An analysis of a.wav that ends only when it is stopped, as a child that hangs does: a new song
// on its deck stops it, and so does closing the console; neither says a word.
TEST_F(FinderFixture, StopsAStuckAnalysisWhenReplacedOrClosed) {
  std::atomic<int> started = 0;
  std::atomic<int> stopped = 0;
  const auto stuck = [&](const std::string& path, const std::stop_token& stop) {
    if (!path.ends_with("a.wav")) return tempo(128);
    ++started;
    std::mutex mutex;
    std::condition_variable_any never;
    std::unique_lock lock(mutex);
    never.wait(lock, stop, [] { return false; });
    ++stopped;
    return Analysis{std::nullopt, "", {}};
  };
  {
    const auto finder = finderWith({70, 180}, stuck, false);
    urls[1] = url("a.wav");
    urls[2] = url("a.wav");
    finder->analyse(1, 1);
    finder->analyse(2, 2);
    while (started < 2) std::this_thread::sleep_for(1ms);
    urls[1] = url("b.wav");
    finder->analyse(1, 1);
    EXPECT_EQ(awaited(*finder, 1), 128);
    EXPECT_EQ(stopped, 1);
  }
  EXPECT_EQ(stopped, 2);
  EXPECT_EQ(errors.str(), "");
}

// The console takes the first section's tempo, the one the DJ mixes in on, and says the track
// changes tempo, at the level shown.
TEST_F(FinderFixture, TakesTheFirstSectionAndSaysTheTempoChanges) {
  const auto finder = finderWith(
      {70, 180},
      [](const std::string&, const std::stop_token&) {
        return Analysis{63, "", {{1.5, 63}, {61.25, 64}}};
      },
      false);
  urls[1] = url("a.wav");
  finder->analyse(1, 1);
  EXPECT_EQ(awaited(*finder, 1), 126);
  settle(*finder);
  EXPECT_EQ(errors.str(), "corvane: the tempo of " + folder / "a.wav" +
                              " changes: 126.000 BPM from 1.5 s, 128.000 BPM from 61.2 s; the "
                              "first is shown\n");
}

// What happens to a.wav while it is analysed.
enum class Meanwhile { Nothing, Changed, Removed };

struct Untold {
  const char* name;
  const char* url;  // nullptr: a.wav's
  Analysis analysis;
  Meanwhile meanwhile;
  const char* line;  // what follows "corvane: no tempo for "
};

class FinderUntold : public FinderFixture, public ::testing::WithParamInterface<Untold> {};

TEST_P(FinderUntold, GivesNothingAndSaysWhyInOneLine) {
  const Untold& c = GetParam();
  const auto finderOwned =
      finderWith({70, 180}, [&](const std::string& path, const std::stop_token&) {
        if (!path.ends_with("a.wav")) return tempo(120);
        if (c.meanwhile == Meanwhile::Changed) std::ofstream(path, std::ios::app) << "more";
        if (c.meanwhile == Meanwhile::Removed) std::filesystem::remove(path);
        return c.analysis;
      });
  TempoFinder& finder = *finderOwned;
  urls[1] = c.url != nullptr ? c.url : url("a.wav");
  finder.analyse(1, 1);
  settle(finder);
  EXPECT_FALSE(finder.found(1, 1));
  std::string line = c.line;
  if (line.starts_with("A:")) line = folder / "a.wav" + line.substr(2);
  EXPECT_EQ(errors.str(), "corvane: no tempo for " + line + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FinderUntold,
    ::testing::Values(
        Untold{"NoBeat", nullptr, {std::nullopt, "no beat", {}}, Meanwhile::Nothing, "A:: no beat"},
        Untold{"ChangedMeanwhile", nullptr, tempo(120), Meanwhile::Changed,
               "A:: the file changed or went away during the analysis"},
        Untold{"RemovedMeanwhile", nullptr, tempo(120), Meanwhile::Removed,
               "A:: the file changed or went away during the analysis"},
        Untold{"Stream", "http://radio.example/live.mp3", tempo(120), Meanwhile::Nothing,
               "http://radio.example/live.mp3: not a local file"},
        Untold{"NoTrack", "", tempo(120), Meanwhile::Nothing,
               "the track of deck 1: the player names no track file"}),
    test_support::CaseName{});

}  // namespace
