// The rates the stand-in card plays its two channels at, shared with the stand-in players so
// that a player's position runs at its deck's pitch (player k on channel k - 1).
#pragma once

#include <cstdint>

namespace standins {

class CardRates {
 public:
  // Opens the studio's shared rates, creating them at normal speed when no one has yet.
  CardRates();
  ~CardRates();
  CardRates(const CardRates&) = delete;
  CardRates& operator=(const CardRates&) = delete;

  // 16.16 fixed point, 0x10000 = normal speed; normal speed for a channel the card lacks.
  std::int32_t rate(int channel) const;
  void setRate(int channel, std::int32_t rate);

 private:
  static constexpr int Channels = 2;
  void* mapping_ = nullptr;
  volatile std::int32_t* rates_ = nullptr;
};

}  // namespace standins
