// The stand-in card's channel rates in named shared memory.
#include "card_rates.h"

#include <windows.h>

namespace standins {
namespace {

// Keeps one rate per channel in a named memory mapping, which each process that constructs a
// CardRates under this name shares. The process that creates the mapping fills it with normal
// speed. If the mapping or its view cannot be had, reads give normal speed and writes are dropped.
constexpr const char* MappingName = "CorvaneStandinCardRates";
constexpr std::int32_t NormalSpeed = 0x10000;

}  // namespace

CardRates::CardRates() {
  const DWORD bytes = Channels * sizeof(std::int32_t);
  const HANDLE mapping =
      CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, bytes, MappingName);
  if (!mapping) return;
  // Read straight after the create call, before another call can replace the error. An existing
  // mapping also yields a handle, and its rates must not be reset.
  const bool created = GetLastError() != ERROR_ALREADY_EXISTS;
  mapping_ = mapping;
  rates_ = static_cast<volatile std::int32_t*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, bytes));
  if (rates_ && created) {
    for (int channel = 0; channel < Channels; ++channel) rates_[channel] = NormalSpeed;
  }
}

CardRates::~CardRates() {
  if (rates_) UnmapViewOfFile(const_cast<std::int32_t*>(rates_));
  if (mapping_) CloseHandle(mapping_);
}

std::int32_t CardRates::rate(int channel) const {
  if (!rates_ || channel < 0 || channel >= Channels) return NormalSpeed;
  return rates_[channel];
}

void CardRates::setRate(int channel, std::int32_t rate) {
  if (rates_ && channel >= 0 && channel < Channels) rates_[channel] = rate;
}

}  // namespace standins
