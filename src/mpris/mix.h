// The card's values as the players' properties: a deck's rate into its player's Rate, its level
// and the master volume into its player's Volume.
#pragma once

#include <cstdint>

namespace mpris {

// The rates a player plays at: its MinimumRate and MaximumRate.
struct RateRange {
  double minimum = 1;
  double maximum = 1;

  bool operator==(const RateRange&) const = default;
};

// A 16.16 rate ratio (0x10000 = normal speed) as a Rate the player takes.
double playerRate(std::int32_t ratio, RateRange range);

// The master volume's steps (-92 at the bottom to 14 at the top) as a gain from 0 to 1,
// linear in the fader's steps. MPRIS leaves the curve of Volume to the player, and players
// such as mpv already give it a perceptual (cubic) one: a decibel curve here would stack a
// second curve on it and put most of the fader's travel into near silence.
double masterGain(int steps);

// A deck's level after the crossfader (0 to 64) at a master gain, as its player's Volume.
double playerVolume(int level, double gain);

}  // namespace mpris
