// The constant-tempo fit through beat times.
#include "analysis/tempo_fit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace analysis {
namespace {

// Fewer beats on the line than this, or fewer than this share of all beats, is no steady beat.
constexpr std::size_t FewestBeats = 16;
constexpr double LeastShareOnLine = 0.5;
// A beat more than this share of the period off the line is not on it.
constexpr double MostOffLine = 0.12;
constexpr int Refits = 4;
constexpr double SecondsPerMinute = 60;

struct Line {
  double start = 0;   // s, the time of beat 0
  double period = 0;  // s per beat
};

struct NumberedBeat {
  double number = 0;
  double time = 0;
};

double median(std::vector<double> values) {
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// Numbers each beat by the whole periods since the previous one, so that a missed beat leaves
// a gap in the numbers; a beat less than half a period after the previous one is dropped.
std::vector<NumberedBeat> numbered(const std::vector<double>& beatsS, double period) {
  std::vector<NumberedBeat> beats{{0, beatsS.front()}};
  for (std::size_t i = 1; i < beatsS.size(); ++i) {
    const double periods = std::round((beatsS[i] - beats.back().time) / period);
    if (periods >= 1) beats.push_back({beats.back().number + periods, beatsS[i]});
  }
  return beats;
}

// Least squares of time on number.
Line fitted(const std::vector<NumberedBeat>& beats) {
  double meanNumber = 0;
  double meanTime = 0;
  for (const NumberedBeat& beat : beats) {
    meanNumber += beat.number;
    meanTime += beat.time;
  }
  meanNumber /= static_cast<double>(beats.size());
  meanTime /= static_cast<double>(beats.size());
  double covariance = 0;
  double variance = 0;
  for (const NumberedBeat& beat : beats) {
    covariance += (beat.number - meanNumber) * (beat.time - meanTime);
    variance += (beat.number - meanNumber) * (beat.number - meanNumber);
  }
  if (variance == 0) return {};
  const double period = covariance / variance;
  return {meanTime - period * meanNumber, period};
}

// The beats within MostOffLine of the line, renumbered by their nearest place on it.
std::vector<NumberedBeat> onLine(const std::vector<double>& beatsS, const Line& line) {
  std::vector<NumberedBeat> kept;
  for (const double time : beatsS) {
    const double number = std::round((time - line.start) / line.period);
    const double off = time - (line.start + number * line.period);
    if (std::abs(off) <= MostOffLine * line.period && (kept.empty() || number > kept.back().number))
      kept.push_back({number, time});
  }
  return kept;
}

}  // namespace

std::optional<double> FittedTempo(const std::vector<double>& beatsS) {
  if (beatsS.size() < FewestBeats) return std::nullopt;
  std::vector<double> intervals;
  for (std::size_t i = 1; i < beatsS.size(); ++i) intervals.push_back(beatsS[i] - beatsS[i - 1]);
  // The tracker may move from the kick to the off-beat and back: the line runs through half
  // beats, so that a beat on either is on it.
  const double firstPeriod = median(intervals) / 2;
  if (firstPeriod <= 0) return std::nullopt;
  Line line = fitted(numbered(beatsS, firstPeriod));
  std::vector<NumberedBeat> kept;
  for (int fit = 0; fit < Refits && line.period > 0; ++fit) {
    kept = onLine(beatsS, line);
    if (kept.size() < FewestBeats) return std::nullopt;
    line = fitted(kept);
  }
  if (line.period <= 0 ||
      static_cast<double>(kept.size()) < LeastShareOnLine * static_cast<double>(beatsS.size()))
    return std::nullopt;
  return SecondsPerMinute / (2 * line.period);
}

double FoldedTempo(double bpm, const TempoRange& range) {
  while (bpm < range.lowest) bpm *= 2;
  while (bpm > range.highest) bpm /= 2;
  return bpm;
}

}  // namespace analysis
