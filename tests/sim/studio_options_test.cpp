// Tests of the Linux program's options and of playlist texts, as tables of good and bad inputs.
#include "sim/studio_options.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "posix/file_system.h"

namespace {

using sim::Playlist;
using sim::StudioOptions;

// Checks that command lines and playlist texts become the exact options or songs, or an error that
// says what is wrong. Table rows leave out the program's name, which the test bodies put in front,
// and parsed() reads playlists through one FileSystem kept for the whole process. The files most
// playlist rows name are real: objects at namespace scope write them to the temporary folder
// before main and remove them when the process ends. One test runs a second thread that swaps a
// playlist for a FIFO under the parser, and the last ones check the usage text, playlist texts and
// built-in lists.
StudioOptions parsed(const std::vector<std::string>& arguments) {
  static posix::FileSystem files;
  return sim::parseStudioOptions(files, arguments);
}

// A playlist file of this test process (every test runs in a process of its own), removed at
// its end.
class PlaylistFile {
 public:
  // The process id keeps tests that run side by side, each in its own process, from writing to or
  // removing one another's files.
  PlaylistFile(const std::string& name, const std::string& text)
      : path_(::testing::TempDir() + std::to_string(::getpid()) + "_" + name) {
    // Binary keeps \r\n as given. The unnamed stream closes at the end of the statement, so the
    // text is on file before a test reads it.
    std::ofstream(path_, std::ios::binary) << text;
  }
  ~PlaylistFile() { std::remove(path_.c_str()); }
  operator const std::string&() const { return path_; }  // NOLINT: used as an argument text

 private:
  std::string path_;
};

const PlaylistFile GoodPlaylist("sim_good.playlist", "First Song\t200\r\n\nSecond Song\t61\n");
const PlaylistFile EmptyPlaylist("sim_empty.playlist", "\n\n");
const PlaylistFile BadPlaylist("sim_bad.playlist", "Fine\t100\nBroken 100\n");

// A FIFO, which a playlist's open would wait on for ever, and a file one byte beyond what a
// playlist may hold.
class OddPlaylistFiles {
 public:
  OddPlaylistFiles()
      : fifo_(::testing::TempDir() + std::to_string(::getpid()) + "_sim_fifo.playlist"),
        huge_(::testing::TempDir() + std::to_string(::getpid()) + "_sim_huge.playlist") {
    ::mkfifo(fifo_.c_str(), 0600);
    // Nothing but newlines, so without the size check it would be refused as holding no song; the
    // message expected in the table shows that the size was judged instead.
    std::ofstream(huge_, std::ios::binary) << std::string(sim::MaxPlaylistBytes + 1, '\n');
  }
  ~OddPlaylistFiles() {
    std::remove(fifo_.c_str());
    std::remove(huge_.c_str());
  }
  const std::string& fifo() const { return fifo_; }
  const std::string& huge() const { return huge_; }

 private:
  std::string fifo_;
  std::string huge_;
};

const OddPlaylistFiles OddPlaylists;

// --player-at given `times` times.
std::vector<std::string> playersAt(int times) {
  std::vector<std::string> arguments;
  for (int i = 0; i < times; ++i) {
    arguments.push_back("--player-at");
    arguments.push_back(std::to_string(100 * i));
  }
  return arguments;
}

// Starts from the defaults, so a row names only the fields its options change. The parameter is a
// plain function pointer, so the lambdas passed in cannot capture anything.
StudioOptions with(void (*change)(StudioOptions&)) {
  StudioOptions options;
  change(options);
  return options;
}

struct GoodCase {
  const char* name;
  std::vector<std::string> arguments;
  StudioOptions expected;
};

class GoodOptionsTest : public ::testing::TestWithParam<GoodCase> {};

TEST_P(GoodOptionsTest, Parses) {
  std::vector<std::string> arguments = {"corvane"};
  arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  EXPECT_EQ(parsed(arguments), GetParam().expected);
}

// Each row expects the defaults with a few changes, so an option set to its default shows as no
// change: in the last row --players 0 followed by --players 2 ends at the default of 2, and only
// the card differs.
INSTANTIATE_TEST_SUITE_P(
    Table, GoodOptionsTest,
    ::testing::Values(
        GoodCase{"Defaults", {}, StudioOptions{}},
        GoodCase{"NoPlayers", {"--players", "0"}, with([](StudioOptions& o) { o.players = 0; })},
        GoodCase{"OnePlayer", {"--players", "1"}, with([](StudioOptions& o) { o.players = 1; })},
        GoodCase{
            "PlayersLater", {"--player-at", "2500", "--player-at", "0"}, with([](StudioOptions& o) {
              o.playersAtMs = {2500, 0};
            })},
        GoodCase{"SlowPlayers",
                 {"--slow-player", "2:400", "--slow-player", "1:0"},
                 with([](StudioOptions& o) {
                   // The number before the colon is the player, the one after it the delay; a
                   // delay of 0 is accepted and listed like any other.
                   o.slowPlayers = {{2, 400}, {1, 0}};
                 })},
        GoodCase{"NoCard", {"--no-card"}, with([](StudioOptions& o) { o.cardPresent = false; })},
        GoodCase{"CardVersion", {"--card-version", "0x020E0000"}, with([](StudioOptions& o) {
                   o.cardVersion = 0x020E0000;
                 })},
        GoodCase{"CardVersionLowerCase",
                 {"--card-version", "0x010a0000"},
                 with([](StudioOptions& o) { o.cardVersion = 0x010A0000; })},
        GoodCase{"Trace", {"--trace", "out.jsonl", "--trace-queries"}, with([](StudioOptions& o) {
                   o.traceFile = "out.jsonl";
                   o.traceQueries = true;
                 })},
        GoodCase{"Playlist", {"--playlist", GoodPlaylist}, with([](StudioOptions& o) {
                   o.playlist = Playlist{{"First Song", 200}, {"Second Song", 61}};
                 })},
        GoodCase{
            "HelpStopsParsing", {"--players", "1", "--help", "--bogus"}, with([](StudioOptions& o) {
              // Parsing ends at --help: the value before it stays, and --bogus after it raises no
              // error.
              o.players = 1;
              o.help = true;
            })},
        GoodCase{"MidiLearnOnBothStudios", {"--mpris", "--midi-learn"}, with([](StudioOptions& o) {
                   o.mpris = true;
                   o.midiLearn = true;
                 })},
        GoodCase{"BusPlayers", {"--mpris", "--trace", "out.jsonl"}, with([](StudioOptions& o) {
                   // --trace goes with --mpris, while options that shape the simulated players,
                   // such as --playlist, are refused with it in the table of bad inputs.
                   o.mpris = true;
                   o.traceFile = "out.jsonl";
                 })},
        GoodCase{"BusPlayersWithTheDefaultPlayerCount",
                 {"--players", "2", "--mpris"},
                 with([](StudioOptions& o) { o.mpris = true; })},
        GoodCase{"TempoRange", {"--mpris", "--tempo-range", "87.5-175"}, with([](StudioOptions& o) {
                   o.mpris = true;
                   // 175 is exactly twice 87.5, the narrowest range accepted, and LOW may have a
                   // fraction.
                   o.lowestBpm = 87.5;
                   o.highestBpm = 175;
                 })},
        GoodCase{"TheMixOnTheSoundServer",
                 {"--mpris", "--master-output", "speakers", "--monitor-output", "headphones"},
                 with([](StudioOptions& o) {
                   o.mpris = true;
                   o.masterOutput = "speakers";
                   o.monitorOutput = "headphones";
                 })},
        GoodCase{"TheSplitCue",
                 {"--monitor-output", "split", "--mpris", "--mix", "server"},
                 with([](StudioOptions& o) {
                   // The output comes before --mpris here and is still accepted, so what one
                   // option needs of another can be judged only after all have been read. --mix
                   // server changes no field, being the default.
                   o.mpris = true;
                   o.monitorOutput = "split";
                 })},
        GoodCase{"ThePlayersMix", {"--mpris", "--mix", "players"}, with([](StudioOptions& o) {
                   o.mpris = true;
                   o.mix = StudioOptions::Mix::Players;
                 })},
        GoodCase{"Scale", {"--scale", "3"}, with([](StudioOptions& o) { o.scale = 3; })},
        GoodCase{"ScaleOnBusPlayers", {"--mpris", "--scale", "2"}, with([](StudioOptions& o) {
                   o.mpris = true;
                   o.scale = 2;
                 })},
        GoodCase{"LastValueWins",
                 {"--players", "0", "--players", "2", "--no-card"},
                 with([](StudioOptions& o) { o.cardPresent = false; })}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

struct BadCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string message;  // a part of the error's message
};

class BadOptionsTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadOptionsTest, ThrowsAClearMessage) {
  std::vector<std::string> arguments = {"corvane"};
  arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  try {
    parsed(arguments);
    // FAIL() returns from the test and throws nothing, so the handler below sees errors of the
    // parser alone. An exception of another type is not caught here and fails the test.
    FAIL() << "no error";
  } catch (const sim::OptionError& error) {
    EXPECT_THAT(error.what(), ::testing::HasSubstr(GetParam().message));
  }
}

// Several rows sit just outside what is accepted: 0x1010A0000 has nine digits where eight fit 32
// bits, and 17432576 is the value of 0x010A0000 but lacks the 0x. 100-180 is refused because 180
// is less than 2 * 100, 500-1000 although it is wide enough. In 70-18O the last character is the
// letter O. Options that clash with --mpris are refused whether they come before or after it. The
// 2000 later players are counted with the 2 started by default, giving 2002 against a limit of 32.
INSTANTIATE_TEST_SUITE_P(
    Table, BadOptionsTest,
    ::testing::Values(
        BadCase{"Unknown", {"--speed", "2"}, "unknown option \"--speed\""},
        BadCase{"Positional", {"songs.txt"}, "unknown option \"songs.txt\""},
        BadCase{"ThreePlayers", {"--players", "3"}, "--players takes 0, 1 or 2, not \"3\""},
        BadCase{"NegativePlayers", {"--players", "-1"}, "--players takes 0, 1 or 2"},
        BadCase{"WordPlayers", {"--players", "two"}, "--players takes 0, 1 or 2"},
        BadCase{"PlayersMissing", {"--players"}, "option --players needs a value"},
        BadCase{"ScaleZero", {"--scale", "0"}, "--scale takes 1, 2 or 3, not \"0\""},
        BadCase{"ScaleFour", {"--scale", "4"}, "--scale takes 1, 2 or 3, not \"4\""},
        BadCase{"ScaleFraction", {"--scale", "1.5"}, "--scale takes 1, 2 or 3"},
        BadCase{"ScaleMissing", {"--scale"}, "option --scale needs a value"},
        BadCase{"NegativeTime", {"--player-at", "-5"}, "--player-at takes a time in milliseconds"},
        BadCase{"SlowPlayerWithoutDelay", {"--slow-player", "1"}, "--slow-player takes a player's"},
        BadCase{"SlowPlayerZero", {"--slow-player", "0:100"}, "--slow-player takes a player's"},
        BadCase{"SlowPlayerNegative", {"--slow-player", "1:-4"}, "--slow-player takes a player's"},
        BadCase{"TimeWithUnit", {"--player-at", "5s"}, "--player-at takes a time in milliseconds"},
        BadCase{"TimeMissing", {"--player-at"}, "option --player-at needs a value"},
        BadCase{
            "VersionDecimal", {"--card-version", "17432576"}, "--card-version takes a hexadecimal"},
        BadCase{"VersionTooLong",
                {"--card-version", "0x1010A0000"},
                "--card-version takes a hexadecimal"},
        BadCase{"VersionBare", {"--card-version", "0x"}, "--card-version takes a hexadecimal"},
        BadCase{"VersionJunk", {"--card-version", "0x01G0"}, "--card-version takes a hexadecimal"},
        BadCase{"TraceMissing", {"--trace"}, "option --trace needs a value"},
        BadCase{"TraceEmpty", {"--trace", ""}, "--trace needs a file name"},
        BadCase{"PlaylistMissing", {"--playlist"}, "option --playlist needs a value"},
        BadCase{"TempoRangeNarrow", {"--tempo-range", "100-180"}, "HIGH at least twice LOW"},
        BadCase{"TempoRangeHigh", {"--tempo-range", "500-1000"}, "--tempo-range takes LOW-HIGH"},
        BadCase{"TempoRangeZero", {"--tempo-range", "0-180"}, "--tempo-range takes LOW-HIGH"},
        BadCase{"TempoRangeOneNumber", {"--tempo-range", "120"}, "--tempo-range takes LOW-HIGH"},
        BadCase{"TempoRangeJunk", {"--tempo-range", "70-18O"}, "not \"70-18O\""},
        BadCase{"TempoRangeMissing", {"--tempo-range"}, "option --tempo-range needs a value"},
        BadCase{"BusPlayersCounted", {"--mpris", "--players", "1"}, "--mpris drives the players"},
        BadCase{"BusPlayersLater", {"--player-at", "100", "--mpris"}, "--mpris drives the players"},
        BadCase{"BusPlayersPlaylist",
                {"--mpris", "--playlist", GoodPlaylist},
                "--mpris drives the players"},
        BadCase{"BusPlayersNoCard", {"--no-card", "--mpris"}, "--mpris drives the players"},
        BadCase{"BusPlayersCardVersion",
                {"--mpris", "--card-version", "0x020E0000"},
                "--mpris drives the players"},
        BadCase{"MixUnknown", {"--mpris", "--mix", "card"}, "--mix takes server or players"},
        BadCase{"MixWithoutBusPlayers", {"--mix", "players"}, "--mix is for --mpris"},
        BadCase{"OutputsWithoutBusPlayers",
                {"--master-output", "speakers"},
                "--master-output and --monitor-output are for --mpris"},
        BadCase{"OutputsWithThePlayersMix",
                {"--mpris", "--mix", "players", "--monitor-output", "split"},
                "need the sound server's mix"},
        BadCase{"OutputEmpty", {"--mpris", "--master-output", ""}, "--master-output needs an"},
        BadCase{"OutputMissing",
                {"--mpris", "--monitor-output"},
                "option --monitor-output needs a value"},
        BadCase{"PlaylistUnreadable",
                {"--playlist", "/nonexistent/list.txt"},
                "cannot open /nonexistent/list.txt: No such file or directory"},
        BadCase{"PlaylistEmpty", {"--playlist", EmptyPlaylist}, "the playlist holds no song"},
        BadCase{"PlaylistFolder",
                {"--playlist", ::testing::TempDir()},
                "it is a folder, and only a regular file is read or written as the playlist file"},
        BadCase{"PlaylistFifo",
                {"--playlist", OddPlaylists.fifo()},
                "it is a FIFO (named pipe), and only a regular file is read or written as the "
                "playlist file"},
        BadCase{"PlaylistDevice",
                {"--playlist", "/dev/zero"},
                "cannot use /dev/zero: it is a device, and only a regular file is read or written "
                "as the playlist file"},
        BadCase{"PlaylistTooLarge",
                {"--playlist", OddPlaylists.huge()},
                "as the playlist file: it holds 1048577 bytes, and it may hold at most 1048576"},
        BadCase{"TooManyPlayers", playersAt(2000),
                "--player-at given 2000 times: with the 2 players started that makes 2002 "
                "players, and the studio shows at most 32"},
        BadCase{"PlaylistBadLine",
                {"--playlist", BadPlaylist},
                "line 2: expected \"title<TAB>length in seconds\""}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A link flipped between a playlist and a FIFO while the options are read: each start takes the
// playlist or refuses the FIFO, and none waits on the FIFO for a writer. A start still going
// after seconds is waiting there: the flipper then opens the FIFO for writing, which lets it go
// on, and counts it.
TEST(StudioOptionsPlaylist, AFlippedLinkNeverLeavesAStartWaitingOnAFifo) {
  const std::string base = ::testing::TempDir() + std::to_string(::getpid()) + "_flip";
  const std::string fifo = base + ".fifo";
  const std::string link = base + ".playlist";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(::symlink(std::string(GoodPlaylist).c_str(), link.c_str()), 0);
  // Shared by the two threads: the test sets done and counts starts, and the flipper only reads
  // them.
  std::atomic<bool> done{false};
  std::atomic<int> starts{0};
  // Not atomic: the flipper alone writes it, and the test reads it only after join().
  int waited = 0;
  std::thread flipper([&] {
    auto seen = std::chrono::steady_clock::now();
    int seenStarts = 0;
    for (bool toFifo = false; !done; toFifo = !toFifo) {
      // The new link is made under a second name and renamed over the old one. rename() replaces
      // it in one step, so the playlist's name is at no moment missing; removing the link and
      // making it anew would leave gaps with no file and errors this test does not expect.
      const std::string next = link + ".next";
      ::symlink((toFifo ? fifo : std::string(GoodPlaylist)).c_str(), next.c_str());
      ::rename(next.c_str(), link.c_str());
      const auto now = std::chrono::steady_clock::now();
      if (starts != seenStarts) {
        seenStarts = starts;
        seen = now;
      } else if (now - seen > std::chrono::seconds(5)) {
        // Opening a FIFO for writing with O_NONBLOCK succeeds only while a reader has it open or
        // is waiting to, and fails at once otherwise, so the flipper itself does not hang here.
        // Success is what wakes the waiting reader, and closing again gives it the end of the
        // file.
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
        ++waited;
        seen = now;
      }
    }
  });
  int taken = 0;
  // The count goes up in the loop's header, after a refused start as well as a taken one, since
  // the flipper reads it as a sign of life.
  for (int start = 0; start < 150; ++start, ++starts) {
    try {
      parsed({"corvane", "--playlist", link});
      ++taken;
    } catch (const sim::OptionError& error) {
      // Both messages are refusals of the FIFO: it was recognised as one, or it was opened and
      // read, and a FIFO without a writer ends at once and holds no text.
      EXPECT_THAT(error.what(), ::testing::AnyOf(::testing::HasSubstr("it is a FIFO"),
                                                 ::testing::HasSubstr("holds no song")));
    }
  }
  // Must come before join(), since the flipper runs until it is set.
  done = true;
  flipper.join();
  // Only after the join, as a last rename() could otherwise bring the link back.
  std::remove(link.c_str());
  std::remove(fifo.c_str());
  EXPECT_EQ(waited, 0) << "starts waited on the FIFO";
  // Without this the test would also pass if each start had met the FIFO.
  EXPECT_GT(taken, 0);
}

TEST(StudioOptionsArgv, TakesTheProgramsArguments) {
  const char* argv[] = {"corvane", "--players", "1", "--no-card"};
  posix::FileSystem files;
  // The count of 4 includes the program's name; the array has no closing null pointer, so the
  // count alone marks its end.
  const StudioOptions options = sim::parseStudioOptions(files, 4, argv);
  EXPECT_EQ(options.players, 1);
  EXPECT_FALSE(options.cardPresent);
}

TEST(StudioOptionsUsage, NamesEveryOption) {
  const std::string usage = sim::studioUsage("corvane");
  EXPECT_THAT(usage, ::testing::StartsWith("Usage: corvane [options]\n"));
  for (const char* option :
       {"--players N", "--player-at MS", "--playlist FILE", "--no-card",
        "--card-version 0xMMmm0000", "--trace FILE", "--trace-queries", "--mpris",
        "--mix server|players", "--master-output SINK", "--monitor-output SINK", "--scale N",
        "--tempo-range LOW-HIGH", "--midi-learn", "--help"}) {
    EXPECT_THAT(usage, ::testing::HasSubstr(option));
  }
}

// The description of `option` in the usage text: its own line after the option and the lines
// under it, joined by spaces.
std::string usageDescription(const std::string& usage, const std::string& option) {
  // Has to match the column at which studioUsage() begins its descriptions; with another width the
  // cut below would take too much or too little.
  constexpr std::size_t DescriptionColumn = 25;
  std::istringstream lines(usage);
  std::string line;
  std::string description;
  bool inside = false;
  while (std::getline(lines, line)) {
    const bool continues = line.rfind(std::string(DescriptionColumn, ' '), 0) == 0;
    // The next option or a shorter indent ends the description, so a neighbour's text is not
    // gathered.
    if (inside && !continues) break;
    // Options are matched by their beginning, so "--trace" would fit both "--trace FILE" and
    // "--trace-queries"; the callers pass the value's placeholder too.
    if (!inside && line.rfind("  " + option, 0) != 0) continue;
    if (line.size() <= DescriptionColumn) continue;  // an option too long for its own line
    if (!description.empty()) description += ' ';
    description += line.substr(DescriptionColumn);
    inside = true;
  }
  return description;
}

// Each line under an option continues its own description.
TEST(StudioOptionsUsage, DescribesEachOutputOnItsOwn) {
  const std::string usage = sim::studioUsage("corvane");
  EXPECT_EQ(usageDescription(usage, "--monitor-output SINK"),
            "the output for the monitor (headphones); \"split\": the monitor on the master "
            "output's left, the master on its right; none given: no monitor");
  EXPECT_EQ(usageDescription(usage, "--master-output SINK"),
            "the sound server's output for the master (default: its default output)");
  EXPECT_EQ(usageDescription(usage, "--tempo-range LOW-HIGH"),
            "with --mpris, the tempo detected from a track is halved or doubled into LOW..HIGH "
            "BPM (default 70-180)");
}

struct PlaylistCase {
  const char* name;
  std::string text;
  Playlist songs;  // empty: the text is refused
  std::string message;
};

class PlaylistTextTest : public ::testing::TestWithParam<PlaylistCase> {};

TEST_P(PlaylistTextTest, ParsesOrRefuses) {
  const PlaylistCase& c = GetParam();
  // An empty list can mark a refusal because no text parses to one: a playlist without songs is an
  // error.
  if (c.songs.empty()) {
    try {
      sim::parsePlaylist(c.text);
      FAIL() << "no error";
    } catch (const sim::PlaylistError& error) {
      EXPECT_THAT(error.what(), ::testing::HasSubstr(c.message));
    }
  } else {
    EXPECT_EQ(sim::parsePlaylist(c.text), c.songs);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlaylistTextTest,
    ::testing::Values(
        PlaylistCase{"OneLine", "Solo\t90", {{"Solo", 90}}, ""},
        PlaylistCase{"CrLfAndBlankLines",
                     "\r\nA\t1\r\n\r\nB - Dashed\t2000000\r\n",
                     {{"A", 1}, {"B - Dashed", 2000000}},
                     ""},
        PlaylistCase{"TitleKeepsSpaces", " Spaced Out \t300\n", {{" Spaced Out ", 300}}, ""},
        PlaylistCase{"Empty", "", {}, "the playlist holds no song"},
        PlaylistCase{"NoTab", "Song 300\n", {}, "line 1: expected"},
        PlaylistCase{"NoTitle", "\t300\n", {}, "line 1: the title is empty"},
        PlaylistCase{"NoLength", "Song\t\n", {}, "line 1: the length \"\""},
        PlaylistCase{"ZeroLength", "A\t1\n\nSong\t0\n", {}, "line 3: the length \"0\""},
        PlaylistCase{"TooLong", "Song\t2000001\n", {}, "line 1: the length \"2000001\""},
        PlaylistCase{"Fraction", "Song\t3.5\n", {}, "line 1: the length \"3.5\""},
        PlaylistCase{"TwoTabs", "Song\t3\t4\n", {}, "line 1: the length \"3\t4\""},
        PlaylistCase{"Signed", "Song\t+30\n", {}, "line 1: the length \"+30\""}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(BuiltInPlaylists, TwoDifferentListsWithoutDashes) {
  const Playlist& first = sim::builtInPlaylist(1);
  const Playlist& second = sim::builtInPlaylist(2);
  EXPECT_NE(first, second);
  // There are two lists, so number 3 starts over with the first.
  EXPECT_EQ(sim::builtInPlaylist(3), first);
  for (const Playlist* list : {&first, &second}) {
    EXPECT_GE(list->size(), 5u);
    for (const sim::Song& song : *list) {
      // A dash sets off the program's name in the players' window titles, as in "1. Velvet Engine
      // - Winamp", so the songs stay free of it.
      EXPECT_EQ(song.title.find('-'), std::string::npos) << song.title;
      EXPECT_GT(song.lengthSeconds, 0);
    }
  }
}

}  // namespace
