// JACK's events read as the console's messages: a system exclusive cut short swallows nothing
// after it, real-time bytes fall anywhere, a data byte of 0x80 or more breaks its message.
#include "linux_midi/message_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "support/case_name.h"

namespace {

using Event = std::vector<std::uint8_t>;
// The messages' bytes: the reader stamps no time.
using Messages = std::vector<std::array<std::uint8_t, 3>>;

// The events go in order to one reader; read holds what they give together, not event by event.
struct ReadCase {
  const char* name;
  std::vector<Event> events;
  Messages read;
};

const ReadCase ReadCases[] = {
    {"OneMessageAnEvent",
     {{0x90, 0x0B, 0x7F}, {0xB0, 0x07, 0x40}},
     {{0x90, 0x0B, 0x7F}, {0xB0, 0x07, 0x40}}},
    {"AnExclusiveCutShortThenANote",
     {{0xF0, 0x7E, 0x01}, {0x90, 0x0B, 0x7F}},
     {{0x90, 0x0B, 0x7F}}},
    {"ANoteInsideAnExclusive", {{0xF0, 0x7E, 0x01, 0x90, 0x0B, 0x7F}}, {{0x90, 0x0B, 0x7F}}},
    {"AnExclusiveOverTwoEventsEndsAtItsEnd",
     {{0xF0, 0x7E, 0x01}, {0x06, 0x01, 0xF7}, {0xB0, 0x0A, 0x10}},
     {{0xB0, 0x0A, 0x10}}},
    {"AnExclusiveEndedBySystemCommon",
     {{0xF0, 0x01, 0xF2, 0x10, 0x20}, {0x80, 0x0B, 0x00}},
     {{0x80, 0x0B, 0x00}}},
    {"RealTimeBytesInsideAMessageAndAnExclusive",
     {{0x90, 0xF8, 0x0B, 0xFE, 0x7F}, {0xF0, 0x01, 0xF8, 0x02}, {0xB0, 0x07, 0xFA, 0x01}},
     {{0x90, 0x0B, 0x7F}, {0xB0, 0x07, 0x01}}},
    {"RunningStatusWithinAnEvent",
     {{0xB0, 0x07, 0x01, 0x07, 0x02, 0x07, 0x03}},
     {{0xB0, 0x07, 0x01}, {0xB0, 0x07, 0x02}, {0xB0, 0x07, 0x03}}},
    {"NoRunningStatusIntoTheNextEvent", {{0xB0, 0x07, 0x01}, {0x07, 0x02}}, {{0xB0, 0x07, 0x01}}},
    {"AMessageCutShortAtItsEventsEnd",
     {{0x90, 0x0B}, {0x7F}, {0x90, 0x0C, 0x7F}},
     {{0x90, 0x0C, 0x7F}}},
    {"DataBytesWithTheTopBitBreakTheMessage", {{0x90, 0x8B, 0xFF}, {0xB0, 0x8A, 0x8A}}, {}},
    {"PitchBendAndKeyPressure",
     {{0xE0, 0x00, 0x40}, {0xA1, 0x3C, 0x10}},
     {{0xE0, 0x00, 0x40}, {0xA1, 0x3C, 0x10}}},
    {"ProgramChangeAndChannelPressureAreNone",
     {{0xC0, 0x05}, {0xD0, 0x40}, {0xC0, 0x05, 0x06}},
     {}},
};

class MessageReaderCase : public testing::TestWithParam<ReadCase> {};

TEST_P(MessageReaderCase, ReadsTheChannelMessagesOfTheEvents) {
  // One reader for the whole case, since an open exclusive outlives its event: after F0 7E 01 the
  // next event's 06 01 F7 must still be swallowed.
  linux_midi::MessageReader reader;
  Messages read;
  for (const Event& event : GetParam().events) {
    // Marks the boundary before the event's first byte. Running status ends here and an unfinished
    // message is dropped: 90 0B, then 7F in the next event, must give nothing.
    reader.startEvent();
    // A message comes out at the byte that completes it: B0 07 01 07 02 07 03 gives one at the
    // third, fifth and seventh byte, the last two under the first status.
    for (const std::uint8_t byte : event)
      if (const auto message = reader.take(byte)) {
        EXPECT_FALSE(message->atMs);
        read.push_back({message->status, message->data1, message->data2});
      }
  }
  // The whole lists are compared, so a message too many fails as well as one missing; a case with
  // an empty list passes only if nothing was read.
  EXPECT_EQ(read, GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(Events, MessageReaderCase, testing::ValuesIn(ReadCases),
                         test_support::CaseName());

}  // namespace
