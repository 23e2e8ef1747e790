// A tempo detected from a deck's track: asked for when the deck's new song is not in the song
// file, shown as a recalled BPM is, with the deck's LOCK lit and without the follow, unless the
// BPM was tapped, typed or followed since the song changed; a stored song keeps its BPM.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "deck/palette.h"
#include "platform/track_tempo.h"
#include "record/song_record.h"
#include "tempo_console.h"

namespace tempo_test {
namespace {

// Records the console's requests; a tempo made ready for a deck is found once.
class FakeTrackTempo final : public platform::TrackTempo {
 public:
  void analyse(int deck, platform::WindowHandle window) override {
    calls.push_back("analyse " + std::to_string(deck) + " " + std::to_string(window));
  }
  void cancel(int deck) override { calls.push_back("cancel " + std::to_string(deck)); }
  std::optional<double> found(int deck, platform::WindowHandle) override {
    const auto it = ready.find(deck);
    if (it == ready.end()) return std::nullopt;
    const double bpm = it->second;
    ready.erase(it);
    return bpm;
  }

  std::vector<std::string> calls;
  std::map<int, double> ready;
};

// The fake is made before the console that holds it, and outlives it.
struct WithFakeTempo {
  FakeTrackTempo trackTempo;
};

ConsoleSetup withTempo(FakeTrackTempo& trackTempo, const std::string& storedKey = "") {
  ConsoleSetup setup;
  setup.trackTempo = &trackTempo;
  if (!storedKey.empty()) {
    library::SongRecord record;
    record.setTitle(storedKey);
    record.bpm = 126.5f;
    record.cue = 1000;
    const library::RecordBytes bytes = library::encodeRecord(record);
    setup.songFile = std::vector<std::uint8_t>(bytes.begin(), bytes.end());
  }
  return setup;
}

class DetectedTempo : protected WithFakeTempo, public TempoConsole {
 protected:
  explicit DetectedTempo(const std::string& storedKey = "")
      : TempoConsole(withTempo(trackTempo, storedKey)) {}

  // The detected tempo arrives for the deck; the next tick shows it.
  void detect(const deck::Deck& deck, double bpm) {
    trackTempo.ready[deck.number] = bpm;
    console.tick(100);
  }
  // The deck's player skips to its next song, and a tick shows it.
  void nextSong(const deck::Deck& deck) {
    console.click(deck.skipForward);
    console.tick(100);
  }
  std::string window(const deck::Deck& deck) const { return std::to_string(deck.window); }
};

TEST_F(DetectedTempo, SongsNotInTheSongFileAreAnalysedAndShowTheirTempo) {
  EXPECT_EQ(trackTempo.calls,
            (std::vector<std::string>{"cancel 1", "analyse 1 " + window(deck1()), "cancel 2",
                                      "analyse 2 " + window(deck2())}));
  detect(deck1(), 123.5);
  detect(deck2(), 87.99876);
  EXPECT_EQ(deck1().bpm.caption(), "123,500");
  EXPECT_EQ(deck2().bpm.caption(), "87,999");
  for (const deck::Deck* deck : {&deck1(), &deck2()}) {
    EXPECT_EQ(deck->lock.tag(), 1);
    EXPECT_EQ(deck->lock.font().color, palette::Lit);
  }
  EXPECT_EQ(errorReports(), 0U);
}

// As the song file would hold it: single precision, seven significant digits, then three
// decimals (174.00049 is 174.0005 first).
TEST_F(DetectedTempo, ShowsAsARecalledBpmWould) {
  const struct {
    double bpm;
    const char* shown;
  } cases[] = {{123.4567, "123,457"}, {128.0625, "128,063"}, {128.1875, "128,188"},
               {35, "35,000"},        {1200, "1200,000"},    {174.00049, "174,001"}};
  for (const auto& c : cases) {
    nextSong(deck1());
    detect(deck1(), c.bpm);
    EXPECT_EQ(deck1().bpm.caption(), c.shown) << c.bpm;
  }
}

// Deck 1 locked: its detected tempo leaves deck 2's followed BPM as it was.
TEST_F(DetectedTempo, TheFollowDoesNotRun) {
  lock(deck1());
  dragKnob(deck2(), {-10});
  const std::string followed = deck2().bpm.caption();
  detect(deck1(), 128);
  EXPECT_EQ(deck1().bpm.caption(), "128,000");
  EXPECT_EQ(deck2().bpm.caption(), followed);
}

TEST_F(DetectedTempo, ABpmTypedOrTappedSinceTheSongChangedStays) {
  typeBpm(deck1(), "99,5");
  detect(deck1(), 128);
  EXPECT_EQ(deck1().bpm.caption(), "99,500");

  for (int tap = 0; tap < 3; ++tap) {
    console.click(deck2().bpm);
    console.tick(500);
  }
  const std::string tapped = deck2().bpm.caption();
  detect(deck2(), 128);
  EXPECT_EQ(deck2().bpm.caption(), tapped);
}

// Deck 2 locked, then unlocked again: the follow in between set deck 1's BPM.
TEST_F(DetectedTempo, AFollowSinceTheSongChangedStays) {
  lock(deck2());
  dragKnob(deck1(), {-10});
  lock(deck2());
  const std::string followed = deck1().bpm.caption();
  detect(deck1(), 128);
  EXPECT_EQ(deck1().bpm.caption(), followed);
}

// Deck 2 locked later: its pitch moves leave deck 1's detected tempo alone, as both are locked.
TEST_F(DetectedTempo, ALaterPitchMoveKeepsIt) {
  detect(deck1(), 124);
  lock(deck2());
  dragKnob(deck2(), {12});
  dragKnob(deck1(), {-10});
  EXPECT_EQ(deck1().bpm.caption(), "124,000");
}

TEST_F(DetectedTempo, ASongChangeDropsTheRequestAndAsksForTheNewSong) {
  trackTempo.calls.clear();
  nextSong(deck2());
  EXPECT_EQ(trackTempo.calls,
            (std::vector<std::string>{"cancel 2", "analyse 2 " + window(deck2())}));
}

// Deck 2 plays a stored song, its LOCK lit; deck 1 a song never stored, whose track is made at
// 124 BPM. Deck 1 shows the track's tempo and is locked, as a recall would leave it: the follow
// from the locked deck 2 does not replace it, then or at a later pitch move.
class BesideAStoredSong : public DetectedTempo {
 protected:
  BesideAStoredSong() : DetectedTempo(" Velvet Engine ") {}
};

TEST_F(BesideAStoredSong, TheDetectedTempoShowsWithLockLit) {
  ASSERT_EQ(deck2().bpm.caption(), "126,500");
  ASSERT_EQ(deck2().lock.tag(), 1);
  const std::string cueCaption = deck1().cuePoint.caption();
  const std::int32_t cue = deck1().cuePoint.tag();
  detect(deck1(), 124);
  EXPECT_EQ(deck1().bpm.caption(), "124,000");
  EXPECT_EQ(deck1().lock.tag(), 1);
  EXPECT_EQ(deck1().lock.font().color, palette::Lit);
  EXPECT_EQ(deck1().cuePoint.caption(), cueCaption);
  EXPECT_EQ(deck1().cuePoint.tag(), cue);
  EXPECT_EQ(deck2().bpm.caption(), "126,500");
  dragKnob(deck2(), {-10});
  dragKnob(deck1(), {8});
  EXPECT_EQ(deck1().bpm.caption(), "124,000");
}

class StoredSong : public DetectedTempo {
 protected:
  StoredSong() : DetectedTempo(" Night Drive (Club Mix) ") {}
};

TEST_F(StoredSong, KeepsItsStoredBpmAndIsNeverAnalysed) {
  const deck::Deck& stored =
      deck1().songName.caption() == " Night Drive (Club Mix) " ? deck1() : deck2();
  EXPECT_EQ(stored.bpm.caption(), "126,500");
  EXPECT_EQ(stored.lock.tag(), 1);
  for (const std::string& call : trackTempo.calls)
    EXPECT_NE(call, "analyse " + std::to_string(stored.number) + " " + window(stored));
  detect(stored, 128);
  EXPECT_EQ(stored.bpm.caption(), "126,500");
}

}  // namespace
}  // namespace tempo_test
