// Tests of the player windows' messages as MPRIS requests and of the answers, as tables.
#include "mpris/requests.h"

#include <gtest/gtest.h>

#include <optional>

#include "library/title_key.h"

namespace {

using mpris::PlayerRequest;
using mpris::Request;

// WM_COMMAND (0x111) and WM_USER (0x400) of the Win32 API. In the cases below a Command carries
// its id in wParam, while a User message is told apart by lParam.
constexpr std::uint32_t Command = 273;
constexpr std::uint32_t User = 1024;

struct MessageCase {
  const char* name;
  std::uint32_t message;
  std::uint32_t wParam;
  std::int32_t lParam;
  // Empty where the message must not become a request; an empty optional equals only another empty
  // one, so such a row fails on whatever request comes back.
  std::optional<PlayerRequest> request;
};

class RequestOfTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(RequestOfTest, MapsTheMessage) {
  const MessageCase& c = GetParam();
  EXPECT_EQ(mpris::requestOf(c.message, c.wParam, c.lParam), c.request);
}

// lParam 105 is a request with wParam 0 or 1, but not with 2. JumpBeforeTheStart checks the sign:
// 0xFFFFFC18 is 2^32 - 1000, so the unsigned wParam has to come back as -1000. Stop, 40047, lies
// between two mapped ids and still yields nothing, so a plain range check on the ids would fail
// here.
INSTANTIATE_TEST_SUITE_P(
    Table, RequestOfTest,
    ::testing::Values(
        // name, message, wParam, lParam, the request
        MessageCase{"Position", User, 0, 105, PlayerRequest{Request::Position}},
        MessageCase{"Length", User, 1, 105, PlayerRequest{Request::Length}},
        MessageCase{"OtherTime", User, 2, 105, std::nullopt},
        MessageCase{"PlayState", User, 0, 104, PlayerRequest{Request::PlayState}},
        MessageCase{"Jump", User, 12000, 106, PlayerRequest{Request::Jump, 12000}},
        MessageCase{"JumpBeforeTheStart", User, 0xFFFFFC18, 106,
                    PlayerRequest{Request::Jump, -1000}},
        MessageCase{"OtherUserRequest", User, 0, 125, std::nullopt},
        MessageCase{"Play", Command, 40045, 1000, PlayerRequest{Request::Play}},
        MessageCase{"PauseToggle", Command, 40046, 0, PlayerRequest{Request::PauseToggle}},
        MessageCase{"Previous", Command, 40044, 0, PlayerRequest{Request::Previous}},
        MessageCase{"Next", Command, 40048, 0, PlayerRequest{Request::Next}},
        MessageCase{"Forward", Command, 40060, 0, PlayerRequest{Request::Forward}},
        MessageCase{"Back", Command, 40061, 0, PlayerRequest{Request::Back}},
        MessageCase{"Stop", Command, 40047, 0, std::nullopt},
        MessageCase{"OtherMessage", 16, 0, 0, std::nullopt}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The fraction is dropped on both sides of zero: 2,999,977 µs is 2999 ms, and -1,500 µs is -1, not
// -2. The last two rows would be 3,000,000,000 ms either way, more than 32 signed bits hold, so
// the answer stops at the limit instead of wrapping.
TEST(Answers, PositionInWholeMsTowardZero) {
  const struct {
    std::int64_t us;
    std::int32_t ms;
  } cases[] = {{0, 0},
               {999, 0},
               {2'999'977, 2999},
               {-1'500, -1},
               {3'000'000'000'000, 2147483647},
               {-3'000'000'000'000, -2147483647 - 1}};
  for (const auto& c : cases) EXPECT_EQ(mpris::positionAnswer(c.us), c.ms) << c.us << " µs";
}

// Unlike the position, the length rounds: 499,999 µs gives 0 but 500,000 gives 1, and 8,999,977
// gives 9 where cutting would give 8.
TEST(Answers, LengthInSecondsToTheNearest) {
  const struct {
    std::int64_t us;
    std::int32_t seconds;
  } cases[] = {
      {0, 0},         {-5, 0},        {499'999, 0},     {500'000, 1},
      {6'000'000, 6}, {8'999'977, 9}, {20'400'000, 20}, {4'000'000'000'000'000, 2147483647}};
  for (const auto& c : cases) EXPECT_EQ(mpris::lengthAnswer(c.us), c.seconds) << c.us << " µs";
}

// 0 also answers a state that is not recognised: the empty and the lower-case name give the same
// as Stopped.
TEST(Answers, PlayStateAsTheConsoleReadsIt) {
  EXPECT_EQ(mpris::playStateAnswer("Playing"), 1);
  EXPECT_EQ(mpris::playStateAnswer("Paused"), 3);
  EXPECT_EQ(mpris::playStateAnswer("Stopped"), 0);
  EXPECT_EQ(mpris::playStateAnswer(""), 0);
  EXPECT_EQ(mpris::playStateAnswer("playing"), 0) << "MPRIS names the states with capitals";
}

struct TitleCase {
  const char* name;
  std::vector<std::string> tracks;
  std::string trackId;
  std::string title;  // UTF-8
  // Bytes in Windows-1252, one per character: the euro sign is \x80.
  std::string windowTitle;
};

class WindowTitleTest : public ::testing::TestWithParam<TitleCase> {};

// trackNumber counts from 1 and falls back to 1 for an empty list or an id that is not in it.
TEST_P(WindowTitleTest, NumbersTheSongByItsPlaceInTheTrackList) {
  const TitleCase& c = GetParam();
  EXPECT_EQ(mpris::windowTitle(mpris::trackNumber(c.tracks, c.trackId), c.title), c.windowTitle);
}

// The literal with \xfc is split before "ber" because a hex escape takes in the hex digits that
// follow it, and b and e are such digits. The two characters outside the code page become one '?'
// each, not one per UTF-8 byte.
INSTANTIATE_TEST_SUITE_P(
    Table, WindowTitleTest,
    ::testing::Values(
        TitleCase{"NoTrackList", {}, "/0", "tone_a1.wav", "1. tone_a1.wav - Winamp"},
        TitleCase{"ThirdTrack", {"/t/1", "/t/2", "/t/3"}, "/t/3", "Song", "3. Song - Winamp"},
        TitleCase{"FirstTrack", {"/t/1", "/t/2"}, "/t/1", "Song", "1. Song - Winamp"},
        TitleCase{"NotInTheList", {"/t/1", "/t/2"}, "/t/9", "Song", "1. Song - Winamp"},
        TitleCase{"TwelfthTrack",
                  {"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/9", "/10", "/11", "/12"},
                  "/12",
                  "Song",
                  "12. Song - Winamp"},
        TitleCase{"NoTitle", {}, "", "", "1.  - Winamp"},
        TitleCase{"LatinLetters",
                  {},
                  "/0",
                  "Caf\u00e9 \u00fcber",
                  "1. Caf\xe9 \xfc"
                  "ber - Winamp"},
        TitleCase{"EuroSign", {}, "/0", "5 \u20ac", "1. 5 \x80 - Winamp"},
        TitleCase{"OutsideTheCodePage", {}, "/0", "\u65e5\u672c", "1. ?? - Winamp"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The song a player's title names, with the title key (the text after the first '.' up to the
// next '-') that the console stores it under: an artist's songs each get a key of their own.
struct SongCase {
  const char* name;
  const char* artist;
  const char* title;
  const char* song;
};

class SongTitleTest : public ::testing::TestWithParam<SongCase> {};

// Hyphens turn into en dashes, since a hyphen would end the title key early. An empty artist adds
// no separator, but an empty title still leaves one behind the artist.
TEST_P(SongTitleTest, NamesArtistAndTitleWithoutADash) {
  const SongCase& c = GetParam();
  EXPECT_EQ(mpris::songTitle(c.artist, c.title), c.song);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SongTitleTest,
    ::testing::Values(SongCase{"TitleAlone", "", "Song", "Song"},
                      SongCase{"ArtistAndTitle", "Artist", "One", "Artist \u2013 One"},
                      SongCase{"UntaggedFile", "", "Artist - One.mp3", "Artist \u2013 One.mp3"},
                      SongCase{"DashesInBoth", "A-ha", "Take-On", "A\u2013ha \u2013 Take\u2013On"},
                      SongCase{"ArtistAlone", "Artist", "", "Artist \u2013 "}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// With plain hyphens both keys would be " Artist ". The en dash becomes byte \x96, so the key runs
// on to the hyphen before Winamp; it starts after the number's '.', so the one in .mp3 stays
// inside.
TEST(SongTitle, TwoSongsOfOneArtistGetTwoKeys) {
  const std::string one = mpris::windowTitle(1, mpris::songTitle("", "Artist - One.mp3"));
  const std::string two = mpris::windowTitle(2, mpris::songTitle("", "Artist - Two.mp3"));
  EXPECT_EQ(one, "1. Artist \x96 One.mp3 - Winamp");
  EXPECT_EQ(library::TitleKey(one), " Artist \x96 One.mp3 ");
  EXPECT_EQ(library::TitleKey(two), " Artist \x96 Two.mp3 ");
}

}  // namespace
