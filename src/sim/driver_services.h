// The simulated machine's driver services: the installable-driver calls reaching the card and
// the 16-bit heap its parameter blocks live in.
#pragma once

#include <cstdint>

#include "platform/driver_system.h"
#include "sim/heap16.h"

namespace sim {

class Card;
class Trace;

class DriverServices final : public platform::DriverSystem {
 public:
  // The name the card's driver is opened by (8-bit, any case).
  static constexpr const char* CardDriverName = "ewsaudio.drv";

  // `cardPresent` false: the driver cannot be opened.
  DriverServices(Card& card, bool cardPresent);

  platform::DriverHandle openDriver(const char* name) override;
  std::int32_t sendDriverMessage(platform::DriverHandle driver, std::uint32_t message,
                                 std::int32_t lParam1, std::int32_t lParam2) override;
  void closeDriver(platform::DriverHandle driver) override;

  std::uint32_t globalAllocLock16(std::uint16_t flags, std::uint32_t size,
                                  std::uint16_t* handle) override;
  void* getVdmPointer(std::uint32_t address, std::uint32_t size, bool protectedMode) override;
  std::uint16_t globalFree16(std::uint16_t handle) override;

  Heap16& heap() { return heap_; }
  const Heap16& heap() const { return heap_; }
  // Messages and closes that came with a handle other than 0 and the open one.
  int strayCalls() const { return strayCalls_; }

 private:
  bool isOpenHandle(platform::DriverHandle driver) const;

  Card& card_;
  Heap16 heap_;
  bool cardPresent_ = true;
  int strayCalls_ = 0;
};

}  // namespace sim
