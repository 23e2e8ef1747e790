// The console's invariants find each way the console's state can be broken: a started console
// breaks none, and each breakage of one piece of state is named.
#include "support/console/console_invariants.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "deck/palette.h"
#include "driver/driver_link.h"
#include "record/song_record.h"
#include "support/console/console_fixture.h"

namespace console_test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

// The reach built with this margin bounds the drag anchors. The cases below need it small enough
// that 400 in DragAnchorPitch2 still falls outside; a much larger margin would let that breakage
// go unnoticed.
constexpr int PointerMargin = 40;

// Both tests judge the console through here, so a healthy and a broken one are held to the same
// reach. The reach is worked out from the form at each call, thus after a case has moved a knob.
Broken invariantsOf(TwoDeckConsole& console) {
  return brokenInvariants(console, reachAround(console.form(), PointerMargin));
}

// Replaces the whole song file with exactly these bytes, well-formed or not. The stream closes
// when the function returns, so the bytes are in the file before the invariants read it.
void writeSongFile(TwoDeckConsole& console, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(console.songFilePath(), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Encodes one record per title and joins them in the order given, neither sorting nor dropping
// repeats, so that a caller can build a file that breaks the order.
std::vector<std::uint8_t> songsTitled(const std::vector<std::string>& titles) {
  std::vector<std::uint8_t> bytes;
  for (const std::string& title : titles) {
    // A new record for each title, so nothing carries over from the one before.
    library::SongRecord record;
    record.setTitle(title);
    const library::RecordBytes encoded = library::encodeRecord(record);
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
  }
  return bytes;
}

// A channel word on the card that the console did not send.
void sendBehindTheConsole(TwoDeckConsole& console, std::uint16_t channel, std::uint32_t word) {
  // The handle and card id are only read from the state. Its channel words stay as they were, and
  // that difference between state and card is what the caller is after.
  const deck::DeckState& state = console.state();
  driver::SendChannelParam(console.studio().driver(), state.DriverHandle, state.DriverCardId,
                           channel, driver::ChannelWordParam, word);
}

// The counterpart of the cases below: they look for one sentence among those returned, so they
// would not notice a false alarm on a healthy console. The second look, after ticking, covers a
// console that has been running.
TEST(ConsoleInvariants, AStartedConsoleBreaksNone) {
  TwoDeckConsole console;
  EXPECT_EQ(invariantsOf(console), Broken{});
  console.tick(300);
  EXPECT_EQ(invariantsOf(console), Broken{});
}

struct BreakCase {
  const char* name;
  // Runs on a console that has started and ticked, and changes it in place.
  std::function<void(TwoDeckConsole&)> breakIt;
  const char* sentence;  // a part of the sentence that names it
};

class BrokenState : public ::testing::TestWithParam<BreakCase> {};

TEST_P(BrokenState, IsNamed) {
  // Each case gets its own console, so one breakage cannot hide or cause another.
  TwoDeckConsole console;
  // The tick comes before the breakage and none follows it, so the console's own timers get no
  // chance to put the state right before it is checked.
  console.tick(100);
  GetParam().breakIt(console);
  // Contains rather than equality, because one changed value may break several invariants at once;
  // the case asks only that its own is named.
  EXPECT_THAT(invariantsOf(console), Contains(HasSubstr(GetParam().sentence)));
}

// Sentences quote values as decimals, so a changed number must be changed in both places: 51 + 256
// * 50 is 12851, and 50 * 131072 + 0x4080 is 6553600 + 16512 = 6570112.
INSTANTIATE_TEST_SUITE_P(
    Breakages, BrokenState,
    ::testing::Values(
        BreakCase{"AnAnchorBeyondThePointersReach",
                  [](TwoDeckConsole& c) { c.state().DragAnchorPitch2 = 400; },
                  "DragAnchorPitch2 is 400"},
        BreakCase{"ACrossfaderAnchorBeyondIt",
                  [](TwoDeckConsole& c) { c.state().DragAnchorXfade = INT_MIN; },
                  "DragAnchorXfade is -2147483648"},
        BreakCase{"AVolumeKnobBelowItsTrack",
                  [](TwoDeckConsole& c) { c.form().Master_Volume_Regler.setTop(186); },
                  "Master_Volume_Regler stands at 186"},
        BreakCase{"APitchKnobAboveItsTrack",
                  [](TwoDeckConsole& c) { c.form().D1_Pitch_Regler.setTop(66); },
                  "D1_Pitch_Regler stands at 66"},
        BreakCase{"TheCrossfaderPastItsEnd",
                  [](TwoDeckConsole& c) { c.form().Crossfade_Regler.setLeft(349); },
                  "Crossfade_Regler stands at 349"},
        BreakCase{"AVolumeTagThatIsNotItsPlaces",
                  [](TwoDeckConsole& c) { c.form().Vol2_Regler.setTag(50); }, "Vol2_Regler Tag 50"},
        BreakCase{"ACrossfaderTagThatIsNotItsLevels",
                  [](TwoDeckConsole& c) { c.form().Crossfade_Regler.setTag(51 + 256 * 50); },
                  "Crossfade_Regler Tag 12851"},
        BreakCase{"AChannelWordThatIsNotItsLevels",
                  [](TwoDeckConsole& c) { c.state().ChannelWord1 = 50 * 131072 + 0x4080; },
                  "deck 1's channel word"},
        BreakCase{"ACardOutOfStepWithTheState",
                  [](TwoDeckConsole& c) { sendBehindTheConsole(c, 1, 50 * 131072 + 0x4080); },
                  "the card holds 6570112 on channel 1"},
        BreakCase{"ABlockThatOutlivedItsCall",
                  [](TwoDeckConsole& c) {
                    std::uint16_t handle = 0;
                    // The block is deliberately never freed and its handle is dropped with the
                    // lambda, which leaves the one outstanding block the sentence counts.
                    c.studio().driver().globalAllocLock16(0x40, 10, &handle);
                  },
                  "1 parameter blocks outlived their call"},
        BreakCase{"AFreeOfABlockThatWasNotThere",
                  [](TwoDeckConsole& c) { c.studio().driver().globalFree16(0x1234); },
                  "1 frees of a block that was not there"},
        BreakCase{"ABpmThatIsNoNumber",
                  [](TwoDeckConsole& c) { c.form().BPM_Counter2.setCaption("120.000"); },
                  "BPM_Counter2 shows \"120.000\""},
        BreakCase{"ABpmBeyondEveryNumber",
                  [](TwoDeckConsole& c) { c.form().BPM_Counter1.setCaption("1E5000"); },
                  "BPM_Counter1 shows \"1E5000\""},
        BreakCase{"ALockFlagItsLampDoesNotShow",
                  [](TwoDeckConsole& c) { c.form().LOCK_Label2.setTag(1); },
                  "deck 2's LOCK lamp does not show its flag 1"},
        BreakCase{"AMonitorLampLitWhileOff",
                  [](TwoDeckConsole& c) { c.form().Monitor1_Label.setFontColor(palette::Lit); },
                  "deck 1's monitor lamp"},
        BreakCase{"ACuePointItsCaptionDoesNotShow",
                  [](TwoDeckConsole& c) { c.form().CuePoint2.setTag(10); },
                  "deck 2's cue point shows \"0:00,00\" for 10 ms"},
        BreakCase{"APausedFlagOfTwo", [](TwoDeckConsole& c) { c.form().Pause_button1.setTag(2); },
                  "deck 1's paused flag is 2"},
        BreakCase{"BlinkingWithNoDeckPaused",
                  [](TwoDeckConsole& c) { c.form().Pause_blinken.setEnabled(true); },
                  "the pause blinking"},
        BreakCase{"ASongFileWithAPartialRecord",
                  [](TwoDeckConsole& c) { writeSongFile(c, std::vector<std::uint8_t>(60)); },
                  "60 bytes are no whole number of records"},
        BreakCase{"ASongFileOutOfOrder",
                  [](TwoDeckConsole& c) {
                    // Records count from 0, so the sentence names record 1, "a", as the one out of
                    // place after "b".
                    writeSongFile(c, songsTitled({"b", "a"}));
                  },
                  "record 1 \"a\" does not sort after \"b\""},
        BreakCase{"ASongFileWithATitleTwice",
                  [](TwoDeckConsole& c) {
                    // The order is strict: an equal title does not sort after its twin, so the
                    // same check finds duplicates.
                    writeSongFile(c, songsTitled({"a", "a"}));
                  },
                  "record 1 \"a\" does not sort after \"a\""},
        BreakCase{"ASongFileWithATitleTooLong",
                  [](TwoDeckConsole& c) {
                    // Starts from one valid record, so the file's size and order hold and only the
                    // title length is wrong.
                    std::vector<std::uint8_t> bytes = songsTitled({"a"});
                    // The record's first byte is its title's length. Overwriting it claims 41
                    // characters while the file keeps its size.
                    bytes[0] = 41;
                    writeSongFile(c, bytes);
                  },
                  "record 0's title is 41 characters long"},
        BreakCase{"NoSongFile",
                  [](TwoDeckConsole& c) { std::filesystem::remove(c.songFilePath()); },
                  "the song file cannot be read"}),
    CaseName());

}  // namespace
}  // namespace console_test
