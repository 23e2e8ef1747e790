// The card's values as the players' properties.
#include "mpris/mix.h"

#include <algorithm>

namespace mpris {
namespace {

constexpr double NormalRatio = 0x10000;
constexpr int MasterBottom = -92;
constexpr int MasterTop = 14;
constexpr int FullLevel = 64;

}  // namespace

double playerRate(std::int32_t ratio, RateRange range) {
  // std::clamp needs its low bound not above the high one, so a maximum below the minimum is
  // raised to it. A ratio of 0x8000 asks for rate 0.5.
  return std::clamp(ratio / NormalRatio, range.minimum, std::max(range.minimum, range.maximum));
}

double masterGain(int steps) {
  const int step = std::clamp(steps, MasterBottom, MasterTop);
  // Linear over 106 steps: -92 gives 0, -39 gives 0.5, 14 gives 1.
  return static_cast<double>(step - MasterBottom) / (MasterTop - MasterBottom);
}

double playerVolume(int level, double gain) {
  // Level 32 at gain 0.5 gives 0.25.
  return std::clamp(level, 0, FullLevel) * gain / FullLevel;
}

}  // namespace mpris
