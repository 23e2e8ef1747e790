// The whole console on a driver that fails: an open that fails, blocks that cannot be had or
// reached, nonsense answers to the queries. The console runs on, shows what it can, leaves no
// block behind and never puts its state out of step with what the card holds.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "deck/palette.h"
#include "support/console/console_fixture.h"
#include "support/console/console_invariants.h"

namespace console_test {
namespace {

// Where the test's pointer goes: the window and a little around it.
constexpr int PointerMargin = 40;

// Every knob of the mixer moved, both monitor switches on, and a few poll ticks: each of them
// sends to the card.
void playTheMixer(TwoDeckConsole& console) {
  app::TForm1& form = console.form();
  console.drag(form.Vol1_Regler, 0, -40);
  console.drag(form.Vol2_Regler, 0, 30);
  console.drag(form.Master_Volume_Regler, 0, 20);
  console.drag(form.Monitor_Volume_Regler, 0, -10);
  console.drag(form.Crossfade_Regler, -25, 0);
  console.click(form.Monitor1_Panel);
  console.click(form.Monitor2_Panel);
  console.tick(300);
}

Broken consoleInvariants(TwoDeckConsole& console) {
  Broken broken;
  ConsoleInvariants(reachAround(console.form(), PointerMargin), console.decimalSeparator())
      .checkConsole(console.form(), broken);
  return broken;
}

struct DriverCase {
  const char* name;
  DriverFaults faults;
  bool cardOpened;     // the open reached the card
  bool cardFollows;    // the card holds what the state says was last sent
  const char* ending;  // of Label1's caption
};

class FaultyDriverTest : public ::testing::TestWithParam<DriverCase> {};

TEST_P(FaultyDriverTest, TheConsoleRunsOnShowingWhatItCan) {
  const DriverCase& c = GetParam();
  ConsoleSetup setup;
  setup.start = false;
  TwoDeckConsole console(setup);
  console.driverFaults() = c.faults;
  console.start();
  app::TForm1& form = console.form();
  EXPECT_EQ(form.Label1.caption(), std::string("EWS-Driver Version : ") + c.ending);

  playTheMixer(console);

  // The console shows what it did, whatever reached the card.
  EXPECT_TRUE(console.host().errorReports().empty());
  EXPECT_EQ(form.Vol1.caption(), "100");
  EXPECT_EQ(form.Vol1_Regler.top(), 67);
  EXPECT_EQ(form.Monitor1_Label.font().color, palette::MonitorOn);
  EXPECT_EQ(consoleInvariants(console), Broken{});
  const sim::Studio& studio = console.studio();
  EXPECT_EQ(studio.card().isOpen(), c.cardOpened);
  Broken card;
  checkCard(console.state(), console.studio(), card);
  if (c.cardFollows) {
    EXPECT_EQ(card, Broken{});
  } else {
    EXPECT_EQ(studio.card().channelParam(0, 0), std::nullopt) << "nothing reaches the card";
    EXPECT_EQ(studio.card().masterVolume(), std::nullopt);
  }
  EXPECT_EQ(studio.heap().liveBlocks(), 0u);
  EXPECT_EQ(studio.heap().badFrees(), 0u);

  console.click(form.Exit_Panel);
  EXPECT_FALSE(studio.card().isOpen());
  EXPECT_EQ(console.studio().drivers().strayCalls(), 0);
  EXPECT_EQ(studio.heap().liveBlocks(), 0u);
}

// Blocks that fail for a while: what could not be sent then reaches the card once they come
// back, so the card and the state meet again without the user touching anything.
struct OutageCase {
  const char* name;
  bool DriverFaults::*fault;
};

class DriverOutageTest : public ::testing::TestWithParam<OutageCase> {};

TEST_P(DriverOutageTest, TheCardCatchesUpWhenBlocksComeBack) {
  TwoDeckConsole console;
  app::TForm1& form = console.form();
  console.tick(100);
  console.driverFaults().*GetParam().fault = true;
  console.drag(form.Master_Volume_Regler, 0, 30);
  console.drag(form.Vol2_Regler, 0, 50);
  console.click(form.Monitor1_Panel);
  console.tick(200);
  console.driverFaults().*GetParam().fault = false;
  // A click on the other monitor switch sends only its own deck's word.
  console.click(form.Monitor2_Panel);
  console.tick(100);

  Broken broken = consoleInvariants(console);
  checkCard(console.state(), console.studio(), broken);
  EXPECT_EQ(broken, Broken{});
  EXPECT_EQ(console.studio().card().masterVolume(), std::stoi(form.Master_Volume.caption()));
  EXPECT_TRUE(console.host().errorReports().empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, DriverOutageTest,
                         ::testing::Values(OutageCase{"NoBlocks", &DriverFaults::allocationFails},
                                           OutageCase{"UnmappableBlocks",
                                                      &DriverFaults::mappingFails}),
                         CaseName());

DriverFaults failing(bool DriverFaults::*fault) {
  DriverFaults faults;
  faults.*fault = true;
  return faults;
}

DriverFaults answering(std::optional<std::int32_t> cardId, std::optional<std::int32_t> version) {
  DriverFaults faults;
  faults.cardQueryAnswer = cardId;
  faults.versionQueryAnswer = version;
  return faults;
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, FaultyDriverTest,
    ::testing::Values(
        DriverCase{"Sound", {}, true, true, "1.10"},
        DriverCase{"OpenFails", failing(&DriverFaults::openFails), false, false, "0.0"},
        DriverCase{"NoBlocks", failing(&DriverFaults::allocationFails), true, false, "1.10"},
        DriverCase{"UnmappableBlocks", failing(&DriverFaults::mappingFails), true, false, "1.10"},
        // Another card id than the card's: every parameter message is refused.
        DriverCase{"CardIdZero", answering(0, {}), true, false, "1.10"},
        DriverCase{"CardIdMinusOne", answering(-1, {}), true, false, "1.10"},
        DriverCase{"CardIdLargest", answering(INT_MAX, {}), true, false, "1.10"},
        DriverCase{"VersionAllOnes", answering({}, -1), true, true, "255.255"},
        DriverCase{"VersionSignBitOnly", answering({}, INT_MIN), true, true, "128.0"},
        DriverCase{"VersionLowBitsOnly", answering({}, 0xFFFF), true, true, "0.0"}),
    CaseName());

}  // namespace
}  // namespace console_test
