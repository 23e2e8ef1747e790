// The simulated driver services.
#include "sim/driver_services.h"

#include <string_view>

#include "sim/ascii.h"
#include "sim/card.h"

namespace sim {
namespace {

// The handle the card's driver is open under.
constexpr platform::DriverHandle CardHandle = 0x2A40;

}  // namespace

DriverServices::DriverServices(Card& card, bool cardPresent)
    : card_(card), cardPresent_(cardPresent) {}

platform::DriverHandle DriverServices::openDriver(const char* name) {
  // A string_view must not be built from a null pointer, so a null name becomes an empty view and
  // takes the refusal path like a wrong name.
  const std::string_view driverName = name != nullptr ? name : "";
  if (!cardPresent_ || !equalsIgnoringCase(driverName, CardDriverName)) {
    card_.refuseOpen(driverName);
    return 0;
  }
  card_.open(driverName);
  return CardHandle;
}

// CardHandle is a constant, so the number alone can't show that the driver was closed. Asking the
// card as well makes the same handle stale after closeDriver().
bool DriverServices::isOpenHandle(platform::DriverHandle driver) const {
  return driver == CardHandle && card_.isOpen();
}

std::int32_t DriverServices::sendDriverMessage(platform::DriverHandle driver, std::uint32_t message,
                                               std::int32_t lParam1, std::int32_t lParam2) {
  // 0 is what a refused openDriver() returned. A caller that carries on with it gets 0 back and
  // isn't counted as a stray call.
  if (driver == 0) return 0;
  if (!isOpenHandle(driver)) {
    ++strayCalls_;
    return 0;
  }
  return card_.receive(message, lParam1, lParam2,
                       [this](std::uint32_t address, std::uint32_t size) {
                         // Lets the card reach a parameter block by its 16:16 address. The address
                         // is taken as a protected-mode one, because the heap maps no others, and
                         // the result is null outside a live block.
                         return static_cast<const void*>(heap_.map(address, size, true));
                       });
}

void DriverServices::closeDriver(platform::DriverHandle driver) {
  if (driver == 0) return;
  if (!isOpenHandle(driver)) {
    ++strayCalls_;
    return;
  }
  card_.close();
}

std::uint32_t DriverServices::globalAllocLock16(std::uint16_t flags, std::uint32_t size,
                                                std::uint16_t* handle) {
  return heap_.allocLock(flags, size, handle);
}

void* DriverServices::getVdmPointer(std::uint32_t address, std::uint32_t size, bool protectedMode) {
  return heap_.map(address, size, protectedMode);
}

std::uint16_t DriverServices::globalFree16(std::uint16_t handle) {
  return heap_.free(handle);
}

}  // namespace sim
