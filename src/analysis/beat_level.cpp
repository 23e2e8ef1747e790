// The level of the beat from its drum pattern.
#include "analysis/beat_level.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace analysis {
namespace {

constexpr double SecondsPerMinute = 60;
constexpr int PlacesPerBeat = 8;
constexpr int Places = 2 * PlacesPerBeat;
constexpr int HalfBeat = PlacesPerBeat / 2;
// A hat is a rise in the high band larger than its neighbours within this many hops and at least
// this share of the track's loud ones (its 95th percentile).
constexpr int HatApartHops = 4;
constexpr double HatShare = 0.1;
constexpr double LoudShare = 0.95;
// Sixteenths of the faster beat: eight hats to a beat of the slower one, some soft ones unheard;
// sixteenths of the slower beat are four.
constexpr double FastHatsPerBeat = 5.5;
// A place holds a kick with this share of the loudest kick place's rise or more; a backbeat is
// a snare this many times the band's mean rise a place, repeated a beat later at this share.
constexpr double AlikeShare = 0.5;
constexpr double StandsOut = 1.4;
constexpr double RepeatedShare = 0.6;

double at(const std::array<double, Places>& places, int place) {
  return places[static_cast<std::size_t>(place % Places)];
}

// The high band's rises that stand out: the hats, in hops.
std::vector<std::size_t> hatHops(const Accents& accents, std::size_t from, std::size_t to) {
  std::vector<float> rises;
  for (std::size_t hop = from; hop < to; ++hop)
    if (accents.rises[hop][Accents::High] > 0) rises.push_back(accents.rises[hop][Accents::High]);
  if (rises.empty()) return {};
  const auto loud = rises.begin() +
                    static_cast<std::ptrdiff_t>(LoudShare * static_cast<double>(rises.size() - 1));
  std::nth_element(rises.begin(), loud, rises.end());
  const double least = HatShare * *loud;
  std::vector<std::size_t> hats;
  for (std::size_t hop = from; hop < to; ++hop) {
    const float rise = accents.rises[hop][Accents::High];
    if (rise < least) continue;
    bool largest = true;
    for (std::size_t near = hop > HatApartHops ? hop - HatApartHops : 0;
         near <= std::min(to - 1, hop + HatApartHops) && largest; ++near)
      largest = near == hop || accents.rises[near][Accents::High] < rise ||
                (accents.rises[near][Accents::High] == rise && near > hop);
    if (largest) hats.push_back(hop);
  }
  return hats;
}

double medianOf(std::vector<double> values) {
  if (values.empty()) return 0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

}  // namespace

BeatPattern PatternOf(const Accents& accents, double startS, double endS, double beatS) {
  BeatPattern pattern;
  if (accents.hopS <= 0 || beatS <= 0) return pattern;
  const auto hopAt = [&](double s) {
    return std::min(static_cast<std::size_t>(std::max(0.0, s / accents.hopS)),
                    accents.rises.size());
  };
  const std::size_t from = hopAt(startS - beatS / 2);
  const std::size_t to = hopAt(endS);
  const auto placeOf = [&](std::size_t hop) {
    const double beats = (static_cast<double>(hop) * accents.hopS - startS) / beatS;
    return static_cast<std::size_t>(std::lround(beats * PlacesPerBeat)) % Places;
  };
  for (std::size_t hop = from; hop < to; ++hop) {
    const std::size_t place = placeOf(hop);
    pattern.low[place] += accents.rises[hop][Accents::Low];
    pattern.mid[place] += accents.rises[hop][Accents::Mid];
  }
  std::vector<double> hatsInBeat(static_cast<std::size_t>((endS - startS) / beatS) + 2, 0);
  for (const std::size_t hop : hatHops(accents, from, to)) {
    const double beats =
        (static_cast<double>(hop) * accents.hopS - startS) / beatS + 0.5 / PlacesPerBeat;
    if (beats >= 0 && beats < static_cast<double>(hatsInBeat.size()))
      ++hatsInBeat[static_cast<std::size_t>(beats)];
  }
  std::erase(hatsInBeat, 0.0);
  pattern.hatsPerBeat = medianOf(hatsInBeat);
  return pattern;
}

bool CountedTwice(const BeatPattern& pattern) {
  if (pattern.hatsPerBeat >= FastHatsPerBeat) return true;
  const double kickMost = *std::max_element(pattern.low.begin(), pattern.low.end());
  if (kickMost <= 0) return false;
  // Four on the floor: a kick on each half beat, wherever the pattern's places start.
  for (int first = 0; first < HalfBeat; ++first) {
    bool everyHalfBeat = true;
    for (int place = first; place < Places; place += HalfBeat)
      everyHalfBeat = everyHalfBeat && at(pattern.low, place) >= AlikeShare * kickMost;
    if (everyHalfBeat) return true;
  }
  // The backbeat: a snare on a place and on the place a beat later, alike, standing out of the
  // band, and no kick on either.
  double midMean = 0;
  for (int place = 0; place < Places; ++place) midMean += at(pattern.mid, place) / Places;
  for (int place = 0; place < PlacesPerBeat; ++place) {
    const double first = at(pattern.mid, place);
    const double second = at(pattern.mid, place + PlacesPerBeat);
    const double kick = std::max(at(pattern.low, place), at(pattern.low, place + PlacesPerBeat));
    if (std::max(first, second) >= StandsOut * midMean &&
        std::min(first, second) >= RepeatedShare * std::max(first, second) &&
        kick < AlikeShare * kickMost)
      return true;
  }
  return false;
}

double CountedTempo(double bpm, const Accents& accents, double startS, double endS,
                    const TempoRange& range) {
  const double folded = FoldedTempo(bpm, range);
  double slow = 0;
  if (InRange(2 * folded, range)) slow = folded;
  if (InRange(folded / 2, range)) slow = folded / 2;
  if (slow == 0) return folded;
  return CountedTwice(PatternOf(accents, startS, endS, SecondsPerMinute / slow)) ? 2 * slow : slow;
}

}  // namespace analysis
