// The card's driver over winmm, and the 16-bit global memory of wow32 for its parameter blocks.
#pragma once

#include <cstdint>

#include "platform/driver_system.h"

namespace win32 {

// wow32 is looked up at run time: where it is missing (64-bit Windows) every allocation fails,
// so no block is written or sent and the console runs on without effect on the sound.
class DriverSystem final : public platform::DriverSystem {
 public:
  DriverSystem();
  ~DriverSystem() override;
  DriverSystem(const DriverSystem&) = delete;
  DriverSystem& operator=(const DriverSystem&) = delete;

  platform::DriverHandle openDriver(const char* name) override;
  std::int32_t sendDriverMessage(platform::DriverHandle driver, std::uint32_t message,
                                 std::int32_t lParam1, std::int32_t lParam2) override;
  void closeDriver(platform::DriverHandle driver) override;

  std::uint32_t globalAllocLock16(std::uint16_t flags, std::uint32_t size,
                                  std::uint16_t* handle) override;
  void* getVdmPointer(std::uint32_t address, std::uint32_t size, bool protectedMode) override;
  std::uint16_t globalFree16(std::uint16_t handle) override;

  // True when the three 16-bit memory calls were found.
  bool hasSixteenBitMemory() const { return allocLock_ && vdmPointer_ && free_; }

 private:
  using AllocLock16 = std::uint32_t(__stdcall*)(std::uint16_t, std::uint32_t, std::uint16_t*);
  using VdmPointer = void*(__stdcall*)(std::uint32_t, std::uint32_t, int);
  using Free16 = std::uint16_t(__stdcall*)(std::uint16_t);

  void* wow32_ = nullptr;
  AllocLock16 allocLock_ = nullptr;
  VdmPointer vdmPointer_ = nullptr;
  Free16 free_ = nullptr;
};

}  // namespace win32
