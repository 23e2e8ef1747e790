// SAVE in the whole console on the simulated studio: clicks on Save1 and Save2 checked against
// the bytes of the song file, the LOCK lamps and the error report.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "deck/palette.h"
#include "library/song_file.h"
#include "platform/file_system.h"
#include "posix/file_system.h"
#include "record/song_record.h"
#include "support/console/console_fixture.h"

namespace console_test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The built-in playlists' first songs: player 1 is deck 1's, player 2 deck 2's.
constexpr const char* Song1Key = " Night Drive (Club Mix) ";
constexpr int Song1Seconds = 312;
constexpr const char* Song2Key = " Velvet Engine ";
constexpr int Song2Seconds = 298;

library::SongRecord recordOf(const std::string& title, std::int32_t length, float bpm,
                             std::int32_t cue) {
  library::SongRecord record;
  record.setTitle(title);
  record.length = length;
  record.bpm = bpm;
  record.cue = cue;
  return record;
}

Bytes bytesOf(const std::vector<library::SongRecord>& records) {
  Bytes bytes;
  for (const library::SongRecord& record : records) {
    const library::RecordBytes encoded = library::encodeRecord(record);
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
  }
  return bytes;
}

// The handles the process holds on files in `folder`.
int handlesInto(const std::filesystem::path& folder) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
    if (!error && target.string().starts_with(folder.string())) ++count;
  }
  return count;
}

struct Lamp {
  ui::Color color = 0;
  std::int32_t tag = 0;
  friend bool operator==(const Lamp&, const Lamp&) = default;
};

Lamp lampOf(const ui::Label& lock) {
  return {lock.font().color, lock.tag()};
}

const Lamp Lit{palette::Lit, 1};
const Lamp Unlit{palette::Unlit, 0};

// The console after its first poll tick: both players found and stopped, their songs shown.
class Save : public ::testing::Test {
 protected:
  explicit Save(ConsoleSetup setup = {}) : console(std::move(setup)) { console.tick(100); }

  std::filesystem::path folder() const { return console.songFilePath().parent_path(); }
  // The song file as the console's next lookup sees it.
  library::SongRecord find(const std::string& key) {
    posix::FileSystem disk;
    return library::SongFile(disk, console.songFilePath().string()).FindSong(key);
  }
  // Plays deck 1 for `ms`, pauses it and sets its cue point there with a right press on Cue.
  std::int32_t setCueAfter(int ms) {
    console.click(form.PlayButton1);
    console.tick(ms);
    console.click(form.Pause_button1);
    console.rightPress(form.Cue_button1);
    return form.CuePoint1.tag();
  }

  TwoDeckConsole console;
  app::TForm1& form = console.form();
};

TEST_F(Save, StoresTitleLengthBpmAndCueAndLightsTheLamp) {
  const std::int32_t cue = setCueAfter(1500);
  ASSERT_GT(cue, 1000);
  form.BPM_Counter1.setCaption("128,500");
  ASSERT_EQ(lampOf(form.LOCK_Label1), Unlit);

  console.click(form.Save1);

  EXPECT_EQ(console.songFileBytes(), bytesOf({recordOf(Song1Key, Song1Seconds, 128.5f, cue)}));
  EXPECT_EQ(lampOf(form.LOCK_Label1), Lit);
  EXPECT_EQ(lampOf(form.LOCK_Label2), Unlit);
  // The captions stay as they were.
  EXPECT_EQ(form.BPM_Counter1.caption(), "128,500");
  EXPECT_EQ(form.SongName1.caption(), Song1Key);
  EXPECT_TRUE(console.host().errorReports().empty());
  EXPECT_EQ(handlesInto(folder()), 0);
}

TEST_F(Save, APressOnALitLampKeepsItLit) {
  console.click(form.Save2);
  console.click(form.Save2);
  EXPECT_EQ(lampOf(form.LOCK_Label2), Lit);
  EXPECT_EQ(lampOf(form.LOCK_Label1), Unlit);
}

TEST_F(Save, TheBpmIsStoredInSinglePrecision) {
  form.BPM_Counter2.setCaption("123,456789");
  console.click(form.Save2);
  EXPECT_EQ(console.songFileBytes(), bytesOf({recordOf(Song2Key, Song2Seconds, 123.456789f, 0)}));
}

TEST_F(Save, TwiceForTheSameSongLeavesOneRecordWithTheSecondValues) {
  console.click(form.Save1);
  const std::int32_t cue = setCueAfter(700);
  form.BPM_Counter1.setCaption("97,250");
  console.click(form.Save1);
  EXPECT_EQ(console.songFileBytes(), bytesOf({recordOf(Song1Key, Song1Seconds, 97.25f, cue)}));
}

TEST_F(Save, BothDecksSongsStandInTitleOrder) {
  console.click(form.Save1);
  console.click(form.Save2);
  // " N..." sorts before " V...".
  EXPECT_EQ(console.songFileBytes(), bytesOf({recordOf(Song1Key, Song1Seconds, 100.0f, 0),
                                              recordOf(Song2Key, Song2Seconds, 100.0f, 0)}));
}

TEST_F(Save, AKeyLongerThanFortyIsStoredCutAndNeverFound) {
  const std::string key = " An Extremely Long Song Title (Extended Club Remix) ";
  ASSERT_GT(key.size(), 40u);
  form.SongName1.setCaption(key);
  console.click(form.Save1);
  EXPECT_EQ(console.songFileBytes(),
            bytesOf({recordOf(key.substr(0, 40), Song1Seconds, 100.0f, 0)}));
  EXPECT_EQ(find(key).titleLength, 0);
  EXPECT_EQ(find(key.substr(0, 40)).titleText(), key.substr(0, 40));
}

TEST_F(Save, WithTheSongFileGoneItIsCreatedWithTheOneRecord) {
  std::filesystem::remove(console.songFilePath());
  console.click(form.Save2);
  EXPECT_EQ(console.songFileBytes(), bytesOf({recordOf(Song2Key, Song2Seconds, 100.0f, 0)}));
  EXPECT_EQ(lampOf(form.LOCK_Label2), Lit);
}

// No player: the deck shows the empty key and the length reads 0.
class SaveWithoutPlayers : public Save {
 protected:
  static ConsoleSetup setup() {
    ConsoleSetup setup;
    setup.studio.players = 0;
    setup.songFile = bytesOf({recordOf("Alpha", 200, 120.0f, 10), recordOf("Beta", 300, 90.0f, 0)});
    return setup;
  }
  SaveWithoutPlayers() : Save(setup()) {}
};

TEST_F(SaveWithoutPlayers, AnEmptyKeyIsStoredFirstWithLengthZeroAndNeverRecalled) {
  ASSERT_EQ(form.SongName1.caption(), "");
  console.click(form.Save1);
  EXPECT_EQ(console.songFileBytes(),
            bytesOf({recordOf("", 0, 100.0f, 0), recordOf("Alpha", 200, 120.0f, 10),
                     recordOf("Beta", 300, 90.0f, 0)}));
  EXPECT_EQ(lampOf(form.LOCK_Label1), Lit);
  EXPECT_EQ(find("").titleLength, 0);
}

// Only the pressed deck's controls and player are read.
struct DeckCase {
  const char* name;
  ui::Label& (*unreadable)(app::TForm1&);  // the BPM caption that is not a number
  ui::Panel& (*broken)(app::TForm1&);      // its deck's SAVE
  ui::Panel& (*other)(app::TForm1&);       // the other deck's
  ui::Label& (*otherLamp)(app::TForm1&);
  const char* otherKey;
  int otherSeconds;
};

class SaveOneDeck : public Save, public ::testing::WithParamInterface<DeckCase> {};

TEST_P(SaveOneDeck, AnUnreadableBpmOnTheOtherDeckDoesNotStopIt) {
  const DeckCase& deck = GetParam();
  deck.unreadable(form).setCaption("fast");
  console.click(deck.other(form));
  const Bytes stored = bytesOf({recordOf(deck.otherKey, deck.otherSeconds, 100.0f, 0)});
  EXPECT_EQ(console.songFileBytes(), stored);
  EXPECT_EQ(lampOf(deck.otherLamp(form)), Lit);
  EXPECT_TRUE(console.host().errorReports().empty());

  console.click(deck.broken(form));
  EXPECT_EQ(console.songFileBytes(), stored);
  ASSERT_EQ(console.host().errorReports().size(), 1u);
  EXPECT_EQ(console.host().errorReports()[0].message, "'fast' is not a valid number");
}

INSTANTIATE_TEST_SUITE_P(
    Decks, SaveOneDeck,
    ::testing::Values(DeckCase{"Deck1Unreadable",
                               [](app::TForm1& f) -> ui::Label& { return f.BPM_Counter1; },
                               [](app::TForm1& f) -> ui::Panel& { return f.Save1; },
                               [](app::TForm1& f) -> ui::Panel& { return f.Save2; },
                               [](app::TForm1& f) -> ui::Label& { return f.LOCK_Label2; }, Song2Key,
                               Song2Seconds},
                      DeckCase{"Deck2Unreadable",
                               [](app::TForm1& f) -> ui::Label& { return f.BPM_Counter2; },
                               [](app::TForm1& f) -> ui::Panel& { return f.Save2; },
                               [](app::TForm1& f) -> ui::Panel& { return f.Save1; },
                               [](app::TForm1& f) -> ui::Label& { return f.LOCK_Label1; }, Song1Key,
                               Song1Seconds}),
    CaseName());

// Each failure ends the press: the song file keeps its bytes (or stays absent), the lamp its
// colour and Tag, no handle stays open, and the error report says what failed.
struct FailureCase {
  const char* name;
  std::optional<Bytes> songFile;  // before the start
  bool blocked = false;           // a folder stands in the song file's place
  std::function<void(TwoDeckConsole&)> before;
  const char* message;  // the start of the report's message
};

const Bytes TwoRecords =
    bytesOf({recordOf(" Alpha ", 200, 120.0f, 10), recordOf(" Zulu ", 300, 90.0f, 0)});

Bytes withPartialRecord() {
  Bytes bytes = TwoRecords;
  bytes.insert(bytes.end(), 30, 0x41);
  return bytes;
}

const FailureCase FailureCases[] = {
    {"NeitherOpenedNorCreated", std::nullopt, true, [](TwoDeckConsole&) {},
     "Songs.CVN: Is a directory (21)"},
    {"BpmNotANumber", TwoRecords, false,
     [](TwoDeckConsole& c) { c.form().BPM_Counter1.setCaption("100.000"); },
     "'100.000' is not a valid number"},
    {"BpmBeyondSinglePrecision", TwoRecords, false,
     [](TwoDeckConsole& c) { c.form().BPM_Counter1.setCaption("1E40"); },
     "Invalid floating point operation"},
    {"PartialRecordToMove", withPartialRecord(), false, [](TwoDeckConsole&) {},
     "Songs.CVN: it ends in a partial record, 30 of 61 bytes after 2 whole records"},
    {"DiskError", TwoRecords, false, [](TwoDeckConsole& c) { c.files().refuseNewFiles(ENOSPC); },
     "No space left on device (28)"},
    // A folder with a file in it, which no user may remove as a file, in the journal's place.
    {"UntrustedJournalInTheWay", TwoRecords, false,
     [](TwoDeckConsole& c) {
       const std::filesystem::path journal = c.songFilePath().string() + ".new";
       std::filesystem::create_directory(journal);
       std::ofstream(journal / "theirs") << "x";
     },
     "Songs.CVN.new stands in the way and this user may not remove it; it is not a regular file"},
};

class SaveFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(SaveFailure, EndsThePressWithTheFileAndTheLampAsTheyWere) {
  const FailureCase& failure = GetParam();
  ConsoleSetup setup;
  setup.songFile = failure.songFile;
  setup.songFileBlocked = failure.blocked;
  TwoDeckConsole console(setup);
  console.tick(100);
  failure.before(console);
  const std::optional<Bytes> before = console.songFileBytes();
  const std::size_t reports = console.host().errorReports().size();
  const Lamp lamp = lampOf(console.form().LOCK_Label1);
  ASSERT_EQ(lamp, Unlit);

  console.click(console.form().Save1);

  EXPECT_EQ(console.songFileBytes(), before);
  EXPECT_EQ(lampOf(console.form().LOCK_Label1), lamp);
  EXPECT_EQ(handlesInto(console.songFilePath().parent_path()), 0);
  ASSERT_EQ(console.host().errorReports().size(), reports + 1);
  EXPECT_EQ(console.host().errorReports().back().caption, "Corvane");
  EXPECT_THAT(console.host().errorReports().back().message, ::testing::HasSubstr(failure.message));
}

INSTANTIATE_TEST_SUITE_P(Failures, SaveFailure, ::testing::ValuesIn(FailureCases), CaseName());

// End to end through the status poll: a saved song comes back with its BPM and cue point when
// the player leaves it and returns.
TEST_F(Save, ASavedSongIsRecalledAfterASongChangeAndBack) {
  const std::int32_t cue = setCueAfter(1200);
  const std::string cueCaption = form.CuePoint1.caption();
  form.BPM_Counter1.setCaption("128,500");
  console.click(form.Save1);

  console.click(form.Skip_fw1);
  console.tick(100);
  ASSERT_NE(form.SongName1.caption(), Song1Key);
  EXPECT_EQ(lampOf(form.LOCK_Label1), Unlit);
  form.BPM_Counter1.setCaption("90,000");
  form.CuePoint1.setTag(0);
  form.CuePoint1.setCaption("0:00,00");

  console.click(form.Skip_bw1);
  console.tick(100);
  ASSERT_EQ(form.SongName1.caption(), Song1Key);
  EXPECT_EQ(lampOf(form.LOCK_Label1), Lit);
  EXPECT_EQ(form.BPM_Counter1.caption(), "128,500");
  EXPECT_EQ(form.CuePoint1.tag(), cue);
  EXPECT_EQ(form.CuePoint1.caption(), cueCaption);
}

}  // namespace
}  // namespace console_test
