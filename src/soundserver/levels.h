// The card's values as the gains of a deck's two paths on the sound server: its level into
// the master output, its monitored volume into the monitor output.
#pragma once

#include <optional>

namespace soundserver {

// A deck's level or volume (0 to 64) as an amplitude: (n / 64)², so the fader at half is
// 12 dB down and 0 is silence. A linear law would leave the lower half of the fader near the
// top's loudness, a decibel law would put most of it into near silence.
double levelGain(int level);

// The master's steps (-92 at the bottom to 14 at the top) and the monitor's (-86 to 20) as an
// amplitude: the top is unity, each step below it half a decibel less, the bottom step silence.
// Nothing is amplified, so no path clips in the server.
double masterGain(int steps);
double monitorGain(int steps);

// What a channel word carries for the two paths: the level after the crossfader, and with
// monitoring on the deck's volume, which its monitor path plays before the crossfader so that
// a deck faded out of the master can be prelistened. The word carries the fader at 0 as volume
// 1, which the monitor path so takes as silence.
struct DeckMix {
  int level = 0;
  std::optional<int> monitoredVolume;  // none: monitoring off
};

struct PathGains {
  double master = 0;
  double monitor = 0;

  bool operator==(const PathGains&) const = default;
};

PathGains pathGains(const DeckMix& mix, int masterSteps, int monitorSteps);

}  // namespace soundserver
