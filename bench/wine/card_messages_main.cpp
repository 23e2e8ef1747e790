// The time per card message through the 16:16 block path under Wine, with the stand-in driver
// beside this program: a whole SendMixerParam and SendChannelParam (allocate the 16-bit block,
// map it, fill it, send it, free it), and the two halves apart: the block's memory calls alone
// and a driver message without a block. Prints the figures; measures, checks nothing.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "driver/driver_link.h"
#include "win32/driver_system.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs `step` `count` times and prints the mean time per run in microseconds.
template <typename Step>
void measure(const char* what, int count, Step step) {
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < count; ++i) step(i);
  const std::chrono::duration<double, std::micro> spent = Clock::now() - start;
  std::printf("%-44s %8.2f us per call (%d calls)\n", what, spent.count() / count, count);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 20000;
  win32::DriverSystem drivers;
  const platform::DriverHandle card = drivers.openDriver(driver::DriverName);
  if (card == 0 || !drivers.hasSixteenBitMemory()) {
    std::printf("no card driver or no 16-bit memory: nothing measured\n");
    return 1;
  }
  const std::int32_t cardId = drivers.sendDriverMessage(card, driver::CardQuery, 1, 0);

  measure("SendMixerParam (master volume)", count, [&](int i) {
    driver::SendMixerParam(drivers, card, cardId, driver::MasterVolumeControl,
                           (i % 107 - 92) * 257);
  });
  measure("SendChannelParam (channel word)", count, [&](int i) {
    driver::SendChannelParam(drivers, card, cardId, static_cast<std::uint16_t>(i % 2),
                             driver::ChannelWordParam, 0x664080);
  });
  measure("block only: alloc-lock, map, free", count, [&](int) {
    std::uint16_t handle = 0;
    const std::uint32_t address =
        drivers.globalAllocLock16(driver::BlockAllocFlags, driver::MixerParamBlockSize, &handle);
    drivers.getVdmPointer(address, driver::MixerParamBlockSize, true);
    drivers.globalFree16(handle);
  });
  measure("message only: the version query", count,
          [&](int) { drivers.sendDriverMessage(card, driver::VersionQuery, 0, 0); });
  drivers.closeDriver(card);
  return 0;
}
