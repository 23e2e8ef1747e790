// The card's driver over winmm and wow32.
#include "win32/driver_system.h"

#include <windows.h>
#include <mmsystem.h>

#include <string>

namespace win32 {
namespace {

// Forwards installable-driver calls to winmm, and 16-bit global memory calls to entry points of
// wow32.dll that the constructor looks up. Driver handles cross the interface as integers and are
// cast back to HDRVR here, with zero standing for no driver. The memory calls need all three entry
// points: if one is missing, each returns its failure value without calling wow32. The library
// stays loaded until the destructor, because the stored pointers lead into it.
HDRVR toHdrvr(platform::DriverHandle driver) {
  return reinterpret_cast<HDRVR>(driver);
}

// OpenDriver takes only wide names: the 8-bit name is widened in the system's ANSI code page.
std::wstring widened(const char* name) {
  const int length = MultiByteToWideChar(CP_ACP, 0, name, -1, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, name, -1, wide.data(), length);
  // A source length of -1 makes the count include the terminating null: "abc" gives 4, cut back
  // here to 3.
  wide.resize(static_cast<std::size_t>(length - 1));
  return wide;
}

template <typename Function>
Function lookUp(HMODULE module, const char* name) {
  // A library that did not load leaves null pointers, which hasSixteenBitMemory reports as absent.
  if (!module) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

DriverSystem::DriverSystem() {
  const HMODULE wow32 = LoadLibraryA("wow32.dll");
  wow32_ = wow32;
  allocLock_ = lookUp<AllocLock16>(wow32, "WOWGlobalAllocLock16");
  vdmPointer_ = lookUp<VdmPointer>(wow32, "WOWGetVDMPointer");
  free_ = lookUp<Free16>(wow32, "WOWGlobalFree16");
}

DriverSystem::~DriverSystem() {
  if (wow32_) FreeLibrary(static_cast<HMODULE>(wow32_));
}

platform::DriverHandle DriverSystem::openDriver(const char* name) {
  const std::wstring wide = widened(name);
  return reinterpret_cast<platform::DriverHandle>(OpenDriver(wide.c_str(), nullptr, 0));
}

std::int32_t DriverSystem::sendDriverMessage(platform::DriverHandle driver, std::uint32_t message,
                                             std::int32_t lParam1, std::int32_t lParam2) {
  if (driver == 0) return 0;
  return static_cast<std::int32_t>(SendDriverMessage(toHdrvr(driver), message, lParam1, lParam2));
}

void DriverSystem::closeDriver(platform::DriverHandle driver) {
  if (driver != 0) CloseDriver(toHdrvr(driver), 0, 0);
}

std::uint32_t DriverSystem::globalAllocLock16(std::uint16_t flags, std::uint32_t size,
                                              std::uint16_t* handle) {
  // Cleared before the check, so a failed call never leaves an old handle behind.
  if (handle) *handle = 0;
  if (!hasSixteenBitMemory()) return 0;
  return allocLock_(flags, size, handle);
}

void* DriverSystem::getVdmPointer(std::uint32_t address, std::uint32_t size, bool protectedMode) {
  if (!hasSixteenBitMemory() || address == 0) return nullptr;
  return vdmPointer_(address, size, protectedMode ? TRUE : FALSE);
}

std::uint16_t DriverSystem::globalFree16(std::uint16_t handle) {
  // Returning the handle itself signals failure, as GlobalFree does; zero means it was freed.
  if (!hasSixteenBitMemory()) return handle;
  return free_(handle);
}

}  // namespace win32
