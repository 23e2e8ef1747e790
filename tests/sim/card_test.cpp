// Tests of the simulated card: opening, queries, parameter blocks read by address, mixer state.
#include "sim/card.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sim/card_calls.h"
#include "sim/studio.h"

namespace {

using sim_test::sendChannelParam;
using sim_test::sendMixerParam;
using ::testing::ElementsAre;

// A raw channel word and the whole mix it must decode to, filled in order: monitor flag, level,
// optional volume, well-formed flag. A volume of nullopt stands for a word that carries no
// separate volume.
struct WordCase {
  std::uint32_t word;
  sim::ChannelMix mix;
};

class ChannelWordTest : public ::testing::TestWithParam<WordCase> {};

TEST_P(ChannelWordTest, Decodes) {
  EXPECT_EQ(sim::decodeChannelWord(GetParam().word), GetParam().mix);
}

// The volume starts at bit 17 (one step is 131072), and bit 14 is set in well-formed words. With
// bit 7 set, that volume is itself the level. Otherwise the low bits hold the level as a share of
// the volume in 64ths: volume 50 with share 22 gives 50 * 22 / 64 = 17.19, so level 17. The
// malformed rows still expect decoded numbers, because such a word is flagged, not dropped.
INSTANTIATE_TEST_SUITE_P(
    Table, ChannelWordTest,
    ::testing::Values(
        //       word                          monitor level volume        well formed
        WordCase{0x664080, {false, 51, std::nullopt, true}},  // the start word
        WordCase{0 * 131072 + 0x4080, {false, 0, std::nullopt, true}},
        WordCase{64 * 131072 + 0x4080, {false, 64, std::nullopt, true}},
        WordCase{51 * 131072 + 0x4000 + 64, {true, 51, 51, true}},
        WordCase{0x804040, {true, 64, 64, true}},       // the rest word
        WordCase{131072 + 0x4000, {true, 0, 1, true}},  // volume 0 counts as 1
        WordCase{64 * 131072 + 0x4000 + 31, {true, 31, 64, true}},
        WordCase{50 * 131072 + 0x4000 + 22, {true, 17, 50, true}},         // share 21.76 -> 22
        WordCase{3 * 131072 + 0x4000 + 43, {true, 2, 3, true}},            // share 42.67 -> 43
        WordCase{51 * 131072 + 0x0080, {false, 51, std::nullopt, false}},  // no bit 14
        WordCase{51 * 131072 + 0x4080 + 0x100, {false, 51, std::nullopt, false}},
        WordCase{0x1000000 + 0x4080, {false, 0, std::nullopt, false}},  // bit 24
        WordCase{65 * 131072 + 0x4080, {false, 65, std::nullopt, false}},
        WordCase{10 * 131072 + 0x4000 + 65, {true, 10, 10, false}},  // share above 64
        WordCase{0x4000, {true, 0, 0, false}}));                     // volume 0 in a word

class CardTest : public ::testing::Test {
 protected:
  // Declared before driver, whose initializer calls into it. A fresh studio per test keeps card
  // state and trace lines from carrying over.
  sim::Studio studio;
  platform::DriverSystem& driver = studio.driver();
  platform::DriverHandle handle = 0;

  // A failed ASSERT returns from this helper only, not from the test that called it, so the test
  // would carry on with a null handle.
  void open() {
    handle = driver.openDriver("ewsaudio.drv");
    ASSERT_NE(handle, 0u);
  }
  // Drops the line that open() traced, without looking at it. Call it after open(): on an empty
  // trace there would be nothing to erase.
  std::vector<std::string> linesAfterOpen() {
    auto lines = studio.traceLines();
    lines.erase(lines.begin());
    return lines;
  }
};

TEST_F(CardTest, OpensAndClosesTraced) {
  open();
  EXPECT_TRUE(studio.card().isOpen());
  driver.closeDriver(handle);
  EXPECT_FALSE(studio.card().isOpen());
  EXPECT_THAT(studio.traceLines(),
              ElementsAre(R"({"card":"open","name":"ewsaudio.drv"})", R"({"card":"close"})"));
}

// A refused name is traced too, with ok false, and the trace keeps the name as the caller spelled
// it.
TEST_F(CardTest, TheNameIsMatchedIgnoringCase) {
  EXPECT_NE(driver.openDriver("EWSAudio.DRV"), 0u);
  EXPECT_EQ(driver.openDriver("other.drv"), 0u);
  EXPECT_THAT(studio.traceLines(), ElementsAre(R"({"card":"open","name":"EWSAudio.DRV"})",
                                               R"({"card":"open","name":"other.drv","ok":false})"));
}

TEST_F(CardTest, AnswersTheCardAndVersionQueries) {
  open();
  EXPECT_EQ(driver.sendDriverMessage(handle, 0x42BF, 1, 0), 1);
  EXPECT_EQ(driver.sendDriverMessage(handle, 0x42BC, 0, 0), 0x010A0000);
  EXPECT_EQ(driver.sendDriverMessage(handle, 0x42BF, 0, 0), 0);
  EXPECT_THAT(linesAfterOpen(),
              ElementsAre(R"({"card":"query","msg":17087,"l1":1,"answer":1})",
                          R"({"card":"query","msg":17084,"l1":0,"answer":17432576})",
                          R"({"card":"query","msg":17087,"l1":0,"answer":0})"));
}

// Builds its own studio, because the version goes in through the options at construction and the
// fixture's studio takes the defaults.
TEST(CardVersion, AnswersTheConfiguredVersion) {
  sim::StudioOptions options;
  options.cardVersion = 0x020E0000;
  sim::Studio studio(options);
  const auto handle = studio.driver().openDriver("ewsaudio.drv");
  EXPECT_EQ(studio.driver().sendDriverMessage(handle, 0x42BC, 0, 0), 0x020E0000);
}

TEST_F(CardTest, KeepsChannelWordsAndRates) {
  open();
  EXPECT_EQ(studio.card().rate(0), 0x10000) << "normal speed before any rate";
  // No word yet is nullopt, which keeps it apart from a word that decodes to level 0.
  EXPECT_EQ(studio.card().channelMix(0), std::nullopt);
  sendChannelParam(driver, handle, 0, 0, 0x664080);
  sendChannelParam(driver, handle, 1, 0, 51 * 131072 + 0x4000 + 64);
  sendChannelParam(driver, handle, 0, 4, 81920);
  sendChannelParam(driver, handle, 1, 4, 0xFFFF0000);  // -1.0 in 16.16
  const sim::Card& card = studio.card();
  EXPECT_EQ(card.channelMix(0), (sim::ChannelMix{false, 51, std::nullopt, true}));
  EXPECT_EQ(card.channelMix(1), (sim::ChannelMix{true, 51, 51, true}));
  EXPECT_EQ(card.rate(0), 81920);
  // The rate is 16.16 fixed point: 81920 / 65536 is 1.25, which binary floating point holds
  // exactly, so plain equality works.
  EXPECT_EQ(card.rateFactor(0), 1.25L);
  EXPECT_EQ(card.rate(1), -65536);
  EXPECT_EQ(card.channelParam(0, 0), 0x664080u);
  // The trace prints the value as the unsigned 32 bits that were sent: the rate read back as
  // -65536 appears here as 4294901760.
  EXPECT_THAT(linesAfterOpen(),
              ElementsAre(R"({"card":"channel","channel":0,"param":0,"value":6701184})",
                          R"({"card":"channel","channel":1,"param":0,"value":6701120})",
                          R"({"card":"channel","channel":0,"param":4,"value":81920})",
                          R"({"card":"channel","channel":1,"param":4,"value":4294901760})"));
}

TEST_F(CardTest, KeepsMasterAndMonitorVolumes) {
  open();
  // The two volumes are sent multiplied by 257 (-92 becomes -23644) and read back without that
  // factor, while control 54 is read back as the raw 9.
  sendMixerParam(driver, handle, 55, -92 * 257);
  sendMixerParam(driver, handle, 53, 20 * 257);
  sendMixerParam(driver, handle, 54, 9);
  EXPECT_EQ(studio.card().masterVolume(), -92);
  EXPECT_EQ(studio.card().monitorVolume(), 20);
  EXPECT_EQ(studio.card().mixerValue(54), 9);
  EXPECT_THAT(linesAfterOpen(), ElementsAre(R"({"card":"mixer","control":55,"value":-23644})",
                                            R"({"card":"mixer","control":53,"value":5140})",
                                            R"({"card":"mixer","control":54,"value":9})"));
}

TEST_F(CardTest, ReadsTheBlockAtTheAddressItIsGiven) {
  open();
  std::uint16_t decoy = 0;
  const std::uint32_t decoyAddress = driver.globalAllocLock16(0x40, 10, &decoy);
  const auto decoyBytes = sim_test::channelBlock(0, 4, 0x20000);
  std::memcpy(driver.getVdmPointer(decoyAddress, 10, true), decoyBytes.data(), 10);
  sendChannelParam(driver, handle, 0, 4, 0x18000);
  EXPECT_EQ(studio.card().rate(0), 0x18000);
  driver.globalFree16(decoy);
}

// Two kinds of bad address: one whose block has just been freed, and zero. Both must answer 0,
// trace an error and leave the channel without a word.
TEST_F(CardTest, ABlockThatIsNotThereChangesNothing) {
  open();
  std::uint16_t block = 0;
  const std::uint32_t address = driver.globalAllocLock16(0x40, 10, &block);
  driver.globalFree16(block);
  EXPECT_EQ(driver.sendDriverMessage(handle, 0x42F3, 1, static_cast<std::int32_t>(address)), 0);
  EXPECT_EQ(driver.sendDriverMessage(handle, 0x42F0, 1, 0), 0);
  EXPECT_EQ(studio.card().channelMix(0), std::nullopt);
  EXPECT_THAT(linesAfterOpen(),
              ElementsAre(R"({"card":"error","msg":17139,"reason":"no block at the address"})",
                          R"({"card":"error","msg":17136,"reason":"no block at the address"})"));
}

// A parameter block takes 10 bytes, so 8 do not cover it. The card reports it like a missing block
// and takes nothing from the part that is there.
TEST_F(CardTest, ATooSmallBlockIsNotRead) {
  open();
  std::uint16_t block = 0;
  const std::uint32_t address = driver.globalAllocLock16(0x40, 8, &block);
  driver.sendDriverMessage(handle, 0x42F3, 1, static_cast<std::int32_t>(address));
  driver.globalFree16(block);
  EXPECT_EQ(studio.card().channelMix(0), std::nullopt);
  EXPECT_THAT(linesAfterOpen(),
              ElementsAre(R"({"card":"error","msg":17139,"reason":"no block at the address"})"));
}

TEST_F(CardTest, AnotherCardIdChangesNothing) {
  open();
  // The last argument is the card id. With 2 the message ends as a traced error and the rate stays
  // at its start value.
  sendChannelParam(driver, handle, 0, 4, 81920, 2);
  EXPECT_EQ(studio.card().rate(0), 0x10000);
  EXPECT_THAT(linesAfterOpen(),
              ElementsAre(R"({"card":"error","msg":17139,"reason":"another card id"})"));
}

// There is no open() here: calls with handle 0 leave no trace line, and liveBlocks() checks that
// no parameter block stays behind.
TEST_F(CardTest, TheNullHandleDoesNothing) {
  EXPECT_EQ(driver.sendDriverMessage(0, 0x42BF, 1, 0), 0);
  sendChannelParam(driver, 0, 0, 4, 81920);
  driver.closeDriver(0);
  EXPECT_TRUE(studio.traceLines().empty());
  EXPECT_EQ(studio.card().rate(0), 0x10000);
  EXPECT_EQ(studio.heap().liveBlocks(), 0u);
}

TEST_F(CardTest, CallsAfterTheCloseDoNotReachTheCard) {
  open();
  driver.closeDriver(handle);
  sendChannelParam(driver, handle, 0, 4, 81920);
  driver.closeDriver(handle);
  EXPECT_EQ(studio.card().rate(0), 0x10000);
  EXPECT_EQ(studio.traceLines().size(), 2u);
  // The parameter sent after the close and the second close count as stray; the two trace lines
  // come from the open and the first close.
  EXPECT_EQ(studio.drivers().strayCalls(), 2);
}

TEST(CardMissing, TheDriverCannotBeOpened) {
  sim::StudioOptions options;
  options.cardPresent = false;
  sim::Studio studio(options);
  EXPECT_EQ(studio.driver().openDriver("ewsaudio.drv"), 0u);
  EXPECT_THAT(studio.traceLines(),
              ElementsAre(R"({"card":"open","name":"ewsaudio.drv","ok":false})"));
}

TEST_F(CardTest, OtherMessagesAreTracedAndAnswerZero) {
  open();
  EXPECT_EQ(driver.sendDriverMessage(handle, 0x4001, 5, 6), 0);
  EXPECT_THAT(linesAfterOpen(), ElementsAre(R"({"card":"message","msg":16385,"l1":5,"l2":6})"));
}

}  // namespace
