// The ports' names as the sequencer and JACK give them: the same device and port, whichever
// shows it, so that a controller both show is opened once; the console's own ports told apart.
#include "linux_midi/port_names.h"

#include <gtest/gtest.h>

#include "support/case_name.h"

namespace {

using linux_midi::Api;
using linux_midi::PortName;

// Passes sample port names to ReadPortName and compares the device and port it returns with the
// expected pair. What was read, not the expected pair, then goes to IsOwn, so the second check
// rests on the first. Each row of the table runs as a test of its own, under the row's name.
struct NameCase {
  const char* name;
  Api api;
  const char* text;
  PortName read;
  // Rows that leave this out expect a port that is not the console's own.
  bool own = false;
};

// The nanoKONTROL2 rows must agree: the address 24:0, the bridge's prefix, the client number and
// the capture mark all fall away, leaving one pair for the three spellings.
const NameCase NameCases[] = {
    {"AlsaPort",
     Api::Alsa,
     "nanoKONTROL2:nanoKONTROL2 MIDI 1 24:0",
     {"nanoKONTROL2", "nanoKONTROL2 MIDI 1"}},
    {"AlsaPortOfAClientWithSpaces",
     Api::Alsa,
     "Hercules DJControl Inpulse 200:DJ MIDI 1 28:0",
     {"Hercules DJControl Inpulse 200", "DJ MIDI 1"}},
    {"AlsaPortWithoutAddress",
     Api::Alsa,
     "Midi Through:Midi Through Port-0",
     {"Midi Through", "Midi Through Port-0"}},
    {"JackPort", Api::Jack, "controller:out", {"controller", "out"}},
    {"JackPortOfTheSequencerThroughA2j",
     Api::Jack,
     "a2j:nanoKONTROL2 [24] (capture): nanoKONTROL2 MIDI 1",
     {"nanoKONTROL2", "nanoKONTROL2 MIDI 1"}},
    {"JackPortOfTheSequencerThroughPipeWire",
     Api::Jack,
     "Midi-Bridge:nanoKONTROL2 24:(capture_0) nanoKONTROL2 MIDI 1",
     {"nanoKONTROL2", "nanoKONTROL2 MIDI 1"}},
    {"TheConsolesOwnAlsaPort",
     Api::Alsa,
     "Corvane:controller lamps 130:0",
     {"Corvane", "controller lamps"},
     true},
    {"TheConsolesOwnJackPortRenamedByTheServer",
     Api::Jack,
     "Corvane-01:controller lamps",
     {"Corvane-01", "controller lamps"},
     true},
};

class PortNames : public testing::TestWithParam<NameCase> {};

TEST_P(PortNames, ReadAsTheDeviceAndPortTheyStandFor) {
  const NameCase& c = GetParam();
  const PortName read = linux_midi::ReadPortName(c.api, c.text);
  EXPECT_EQ(read, c.read);
  // A device read as Corvane-01 keeps its suffix and must still count as own.
  EXPECT_EQ(linux_midi::IsOwn(read), c.own);
}

INSTANTIATE_TEST_SUITE_P(Apis, PortNames, testing::ValuesIn(NameCases), test_support::CaseName());

}  // namespace
