// The X server's event times on the host's clock: each event read bounds the offset of the two
// clocks, and the least bound holds for the events read late.
#include "sdl/server_time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/case_name.h"

namespace sdl {
namespace {

struct Reading {
  std::uint32_t serverMs;
  std::int64_t readMs;  // on the host's clock
  std::int64_t timeMs;  // the event's time there
};

struct ServerTimeCase {
  const char* name;
  std::vector<Reading> readings;
};

const ServerTimeCase serverTimeCases[] = {
    {"theFirstEventCountsAsReadAtOnce", {{1000, 5000, 5000}}},
    {"anEventReadLateKeepsItsOwnTime",
     {{1000, 5000, 5000}, {1500, 5700, 5500}, {1600, 5620, 5600}}},
    {"anEventReadSoonerThanAnyBeforeTightensTheOffset",
     {{1000, 5000, 5000}, {2000, 5990, 5990}, {2500, 6700, 6490}}},
    {"theServersClockWraps",
     {{0xFFFFFF00u, 100, 100}, {0x00000100u, 612, 612}, {0x00000200u, 900, 868}}},
    {"anEventOutOfOrderStaysBeforeTheNext", {{1000, 5000, 5000}, {900, 5010, 4900}}},
};

class ServerTimeTable : public testing::TestWithParam<ServerTimeCase> {};

TEST_P(ServerTimeTable, GivesEachEventItsTimeOnTheHostsClock) {
  ServerTime time;
  for (const Reading& r : GetParam().readings)
    EXPECT_EQ(time.read(r.serverMs, r.readMs), r.timeMs) << r.serverMs;
}

INSTANTIATE_TEST_SUITE_P(Readings, ServerTimeTable, testing::ValuesIn(serverTimeCases),
                         test_support::CaseName{});

}  // namespace
}  // namespace sdl
