// The installable-driver interface and the 16-bit global memory the card's parameter blocks use.
#pragma once

#include <cstdint>

namespace platform {

// An open installable driver; 0 means none (the open failed).
using DriverHandle = std::uintptr_t;

class DriverSystem {
 public:
  virtual ~DriverSystem() = default;

  // Opens a driver by its 8-bit file name, no section name, lParam2 0; 0 on failure.
  virtual DriverHandle openDriver(const char* name) = 0;
  // Sends a driver message and returns the driver's answer (0 for the null handle).
  virtual std::int32_t sendDriverMessage(DriverHandle driver, std::uint32_t message,
                                         std::int32_t lParam1, std::int32_t lParam2) = 0;
  // Closes the driver with both parameters 0.
  virtual void closeDriver(DriverHandle driver) = 0;

  // Allocates and locks a 16-bit global block; returns its 16:16 address (0 on failure) and
  // stores the block's 16-bit handle in `handle`.
  virtual std::uint32_t globalAllocLock16(std::uint16_t flags, std::uint32_t size,
                                          std::uint16_t* handle) = 0;
  // A flat pointer to `size` bytes at a 16:16 address; nullptr when it cannot be mapped.
  virtual void* getVdmPointer(std::uint32_t address, std::uint32_t size, bool protectedMode) = 0;
  // Unlocks and frees a block; returns 0 on success, the handle otherwise (as wow32 does).
  virtual std::uint16_t globalFree16(std::uint16_t handle) = 0;
};

}  // namespace platform
