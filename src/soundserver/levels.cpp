// The card's values as the gains of the decks' paths.
#include "soundserver/levels.h"

#include <algorithm>
#include <cmath>

namespace soundserver {
namespace {

constexpr int FullLevel = 64;
constexpr int LowestWordVolume = 1;
constexpr double DecibelsPerStep = 0.5;

struct StepRange {
  int bottom;
  int top;
};
constexpr StepRange MasterSteps{-92, 14};
constexpr StepRange MonitorSteps{-86, 20};

// Steps above the top are cut to it, so the result stays at most 1. For the master, 0 steps is 14
// below the top: 7 dB down, about 0.45.
double stepGain(int steps, StepRange range) {
  const int step = std::min(steps, range.top);
  if (step <= range.bottom) return 0;
  return std::pow(10.0, (step - range.top) * DecibelsPerStep / 20);
}

}  // namespace

double levelGain(int level) {
  const double share = static_cast<double>(std::clamp(level, 0, FullLevel)) / FullLevel;
  return share * share;
}

double masterGain(int steps) {
  return stepGain(steps, MasterSteps);
}

double monitorGain(int steps) {
  return stepGain(steps, MonitorSteps);
}

PathGains pathGains(const DeckMix& mix, int masterSteps, int monitorSteps) {
  PathGains gains;
  gains.master = levelGain(mix.level) * masterGain(masterSteps);
  if (mix.monitoredVolume) {
    // The word counts a volume of 0 as 1: 1 is the fader at 0, silent here too.
    const int volume = *mix.monitoredVolume > LowestWordVolume ? *mix.monitoredVolume : 0;
    gains.monitor = levelGain(volume) * monitorGain(monitorSteps);
  }
  return gains;
}

}  // namespace soundserver
