// Tests of a player's properties as the studio keeps them: what GetAll, Get and
// PropertiesChanged bring in, of the types players send.
#include "mpris/facts.h"

#include <sdbus-c++/sdbus-c++.h>

#include <gtest/gtest.h>

namespace {

using mpris::PlayerFacts;
using mpris::Properties;

// Wraps the song's entries as a player sends them: one property named Metadata whose variant holds
// a second map of names to variants. The tests can then list song keys only, and takeProperties
// has to unpack both levels.
Properties metadata(Properties entries) {
  return {{"Metadata", sdbus::Variant(entries)}};
}

// The track id goes in as a D-Bus object path but is compared as plain text, so the facts hold no
// sdbus type for it. The length is in microseconds: 9'000'000 is nine seconds.
TEST(PlayerFacts, TakesTheSongFromMetadata) {
  PlayerFacts facts;
  mpris::takeProperties(
      facts, mpris::PlayerInterface,
      metadata({{"xesam:title", sdbus::Variant(std::string("tone_b2.wav"))},
                {"mpris:trackid", sdbus::Variant(sdbus::ObjectPath("/1"))},
                {"mpris:length", sdbus::Variant(std::int64_t{9'000'000})},
                {"xesam:url", sdbus::Variant(std::string("file:///tmp/tone_b2.wav"))}}));
  EXPECT_EQ(facts.title, "tone_b2.wav");
  EXPECT_EQ(facts.url, "file:///tmp/tone_b2.wav");
  EXPECT_EQ(facts.trackId, "/1");
  EXPECT_EQ(facts.lengthUs, 9'000'000);
}

// xesam:artist is a list of names, which the title joins; a few players send a string.
TEST(PlayerFacts, TakesTheArtistsOfTheSong) {
  const struct {
    const char* what;
    sdbus::Variant artist;
    // The expected text after joining with a comma and a space. An empty name adds neither text
    // nor separator, so One, an empty name and Two give "One, Two"; a value that is neither list
    // nor string gives an empty text.
    const char* joined;
  } cases[] = {
      {"one name", sdbus::Variant(std::vector<std::string>{"Artist"}), "Artist"},
      {"two names", sdbus::Variant(std::vector<std::string>{"One", "", "Two"}), "One, Two"},
      {"a string", sdbus::Variant(std::string("Artist")), "Artist"},
      {"a number", sdbus::Variant(std::int32_t{7}), ""},
  };
  for (const auto& c : cases) {
    PlayerFacts facts;
    // Filled beforehand so that the number case proves the old artist is cleared. With a fresh,
    // empty field it would pass even if the value were simply ignored.
    facts.artist = "The artist of the song before";
    mpris::takeProperties(facts, mpris::PlayerInterface, metadata({{"xesam:artist", c.artist}}));
    EXPECT_EQ(facts.artist, c.joined) << c.what;
  }
}

// Each integer type must end up as the same signed 64-bit count, and a track id sent as a string
// must read the same as one sent as an object path.
TEST(PlayerFacts, TakesLengthsAndTrackIdsOfTheTypesPlayersSend) {
  const struct {
    const char* what;
    sdbus::Variant length;
    sdbus::Variant trackId;
    std::int64_t lengthUs;
  } cases[] = {
      {"unsigned 64", sdbus::Variant(std::uint64_t{7'000'000}),
       sdbus::Variant(std::string("/org/x/track/2")), 7'000'000},
      {"signed 32", sdbus::Variant(std::int32_t{3'000'000}),
       sdbus::Variant(sdbus::ObjectPath("/org/x/track/2")), 3'000'000},
      {"unsigned 32", sdbus::Variant(std::uint32_t{4'000'000}),
       sdbus::Variant(std::string("/org/x/track/2")), 4'000'000},
  };
  for (const auto& c : cases) {
    PlayerFacts facts;
    mpris::takeProperties(facts, mpris::PlayerInterface,
                          metadata({{"mpris:length", c.length}, {"mpris:trackid", c.trackId}}));
    EXPECT_EQ(facts.lengthUs, c.lengthUs) << c.what;
    EXPECT_EQ(facts.trackId, "/org/x/track/2") << c.what;
  }
}

// Metadata describes one song completely, so a key it leaves out resets its field to empty or 0.
// Otherwise the new title would stand beside the url, track id and length of the song before.
TEST(PlayerFacts, NewMetadataReplacesTheWholeSong) {
  PlayerFacts facts;
  facts.title = "The song played before";
  facts.url = "file:///music/before.mp3";
  facts.trackId = "/org/example/track/7";
  facts.lengthUs = 5'000'000;
  mpris::takeProperties(facts, mpris::PlayerInterface,
                        metadata({{"xesam:title", sdbus::Variant(std::string("New"))}}));
  EXPECT_EQ(facts.title, "New");
  EXPECT_EQ(facts.url, "");
  EXPECT_EQ(facts.trackId, "");
  EXPECT_EQ(facts.lengthUs, 0);
}

// One update mixes good and badly typed values: a bad one must neither throw nor keep the others
// from being taken. Volume then stays at the 1.0 that a new PlayerFacts starts with.
TEST(PlayerFacts, TakesThePlayersStateAndPassesOverWrongTypes) {
  PlayerFacts facts;
  mpris::takeProperties(facts, mpris::PlayerInterface,
                        {{"PlaybackStatus", sdbus::Variant(std::string("Playing"))},
                         {"Position", sdbus::Variant(std::int64_t{1'500'000})},
                         {"Rate", sdbus::Variant(1.25)},
                         {"MinimumRate", sdbus::Variant(0.01)},
                         {"MaximumRate", sdbus::Variant(100.0)},
                         {"Volume", sdbus::Variant(std::string("loud"))},
                         {"Metadata", sdbus::Variant(std::string("not a map"))}});
  EXPECT_EQ(facts.playbackStatus, "Playing");
  EXPECT_EQ(facts.positionUs, 1'500'000);
  EXPECT_DOUBLE_EQ(facts.rate, 1.25);
  EXPECT_EQ(facts.rates, (mpris::RateRange{0.01, 100}));
  EXPECT_DOUBLE_EQ(facts.volume, 1.0) << "a Volume that is no number is passed over";
}

// The three calls work on the same facts, and their order matters: the track list has to be filled
// by the second before the third can show that it is emptied.
TEST(PlayerFacts, KeepsEachInterfacesOwnProperties) {
  PlayerFacts facts;
  mpris::takeProperties(facts, mpris::RootInterface,
                        {{"HasTrackList", sdbus::Variant(true)},
                         {"PlaybackStatus", sdbus::Variant(std::string("Playing"))}});
  EXPECT_TRUE(facts.hasTrackList);
  EXPECT_EQ(facts.playbackStatus, "") << "PlaybackStatus belongs to the Player interface";

  const std::vector<sdbus::ObjectPath> tracks{"/t/1", "/t/2"};
  mpris::takeProperties(facts, mpris::TrackListInterface, {{"Tracks", sdbus::Variant(tracks)}});
  EXPECT_EQ(facts.tracks, (std::vector<std::string>{"/t/1", "/t/2"}));

  // No Tracks property comes with this update; HasTrackList turning false is enough to drop the
  // two paths kept from the call before.
  mpris::takeProperties(facts, mpris::RootInterface, {{"HasTrackList", sdbus::Variant(false)}});
  EXPECT_TRUE(facts.tracks.empty()) << "a player without a track list numbers no track";
}

}  // namespace
