// The constant-tempo fit through beat times.
#include "analysis/tempo_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <iterator>
#include <numbers>

namespace analysis {
namespace {

// Fewer beats on the line than this, or fewer than this share of all beats, is no steady beat.
constexpr std::size_t FewestBeats = 16;
constexpr double LeastShareOnLine = 0.5;
// A beat more than this share of the period off the line is not on it.
constexpr double MostOffLine = 0.12;
// An onset this share of the period off the line, or closer, places it.
constexpr double ClosestShare = 0.04;
constexpr int Refits = 4;
// An onset this share of a grid's period off it, or closer, is on it. The tracker's own line
// stays while its sixteenths hold this share of the most any line's hold, or while no line's
// hold the clear share of the onsets a straight pattern gives; another line is taken with this
// share of the most or more.
constexpr double OnGridShare = 0.1;
constexpr double KeptOwnShare = 0.45;
constexpr double NearlyBestShare = 0.9;
constexpr double ClearGridShare = 0.8;
// A tempo this share past an edge of a range is on it: 70 BPM measured as 69.998 stays.
constexpr double EdgeShare = 0.0005;
constexpr double SecondsPerMinute = 60;
// The gaps between beats taken for the tracker's period: 300 to 30 BPM.
constexpr double ShortestGapS = 0.2;
constexpr double LongestGapS = 2;
constexpr double GapBinShare = 0.01;
// The grid's period is sought within 3 % of the common gap's, in rounds of ever finer steps.
constexpr double GridSearchShare = 0.03;
constexpr int GridSteps = 30;
constexpr int GridRounds = 4;
// A track changes tempo when the tempos of its halves differ by more than this share (a drift
// of 0.3 % either way does not); each section lasts at least this long.
constexpr double ChangeShare = 0.008;
constexpr double ShortestSectionS = 20;
constexpr double SplitStepS = 1;
constexpr double CoarseSplitStepS = 8;
constexpr double ChangeNearS = 5;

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

// The tracker's period: the most common gap between neighbouring beats, in bins 1 % wide; the
// gaps of a missed beat, a doubled one or a stretch at another level are fewer. None without a
// gap within a beat's range.
std::optional<double> commonGap(const std::vector<double>& beatsS) {
  std::vector<double> gaps;
  for (std::size_t i = 1; i < beatsS.size(); ++i) {
    const double gap = beatsS[i] - beatsS[i - 1];
    if (gap >= ShortestGapS && gap <= LongestGapS) gaps.push_back(gap);
  }
  if (gaps.empty()) return std::nullopt;
  const auto binOf = [](double gap) {
    return static_cast<int>(std::floor(std::log(gap / ShortestGapS) / std::log1p(GapBinShare)));
  };
  std::vector<int> counts(static_cast<std::size_t>(binOf(LongestGapS)) + 3, 0);
  for (const double gap : gaps) ++counts[static_cast<std::size_t>(binOf(gap)) + 1];
  std::size_t best = 1;
  for (std::size_t bin = 1; bin + 1 < counts.size(); ++bin) {
    if (counts[bin - 1] + counts[bin] + counts[bin + 1] >
        counts[best - 1] + counts[best] + counts[best + 1])
      best = bin;
  }
  std::vector<double> near;
  for (const double gap : gaps) {
    const auto bin = static_cast<std::size_t>(binOf(gap)) + 1;
    if (bin + 1 >= best && bin <= best + 1) near.push_back(gap);
  }
  return median(near);
}

// How well the beats fall on a grid of `period`: the length of the mean of their phases on it as
// unit vectors, 1 when all fall on it; the angle gives the grid's start.
std::complex<double> gridSum(const std::vector<double>& beatsS, double period) {
  std::complex<double> sum;
  for (const double time : beatsS) sum += std::polar(1.0, 2 * std::numbers::pi * time / period);
  return sum / static_cast<double>(beatsS.size());
}

// The grid near `guess` that the beats fall on best: periods tried in ever finer steps.
Line bestGrid(const std::vector<double>& beatsS, double guess) {
  double best = guess;
  double span = GridSearchShare;
  for (int round = 0; round < GridRounds; ++round) {
    const double around = best;
    double bestScore = -1;
    for (int step = -GridSteps; step <= GridSteps; ++step) {
      const double period = around * (1 + span * step / GridSteps);
      const double score = std::abs(gridSum(beatsS, period));
      if (score > bestScore) {
        bestScore = score;
        best = period;
      }
    }
    span /= GridSteps / 2.0;
  }
  const double angle = std::arg(gridSum(beatsS, best));
  return {best * angle / (2 * std::numbers::pi), best};
}

// The share of `onsetsS` on the grid of `period` they fall on best, and that grid.
struct OnsetGrid {
  double share = 0;
  Line grid;
};

double shareOnGrid(const std::vector<double>& onsetsS, const Line& grid) {
  const auto on = std::count_if(onsetsS.begin(), onsetsS.end(), [&](double time) {
    const double number = std::round((time - grid.start) / grid.period);
    return std::abs(time - (grid.start + number * grid.period)) <= OnGridShare * grid.period;
  });
  return static_cast<double>(on) / static_cast<double>(onsetsS.size());
}

// The period from the phases of the onsets, the start where most of them fall on the grid.
OnsetGrid onsetGrid(const std::vector<double>& onsetsS, double period) {
  OnsetGrid best;
  const double found = bestGrid(onsetsS, period).period;
  for (int step = 0; step < GridSteps; ++step) {
    const Line grid{found * step / GridSteps, found};
    const double share = shareOnGrid(onsetsS, grid);
    if (share > best.share) best = {share, grid};
  }
  return best;
}

// The line through half beats whose sixteenths hold more of the onsets: the beats' own, or the
// one the onsets' phases give. Beats snapped to a late onset (a rumble's, a pad's swell) near the
// end tilt the beats' line; the drums' own onsets, all over the track, hold it.
Line heldBest(const Line& line, const std::vector<double>& onsetsS) {
  if (onsetsS.size() < FewestBeats) return line;
  const OnsetGrid grid = onsetGrid(onsetsS, line.period / 2);
  if (grid.share <= shareOnGrid(onsetsS, {line.start, line.period / 2})) return line;
  return {grid.grid.start, 2 * grid.grid.period};
}

// The line through half beats the onsets keep, where the tracker's beats do not: a tracker that
// follows a dotted rhythm (three sixteenths, or three eighths) has a gap of three quarters or
// three halves of a beat, on whose sixteenths the onsets of straight sixteenths seldom fall.
// Beats four thirds, once and two thirds as long as the tracker's are tried, and the coarsest
// whose sixteenths hold nearly as many onsets as any is taken. None when the tracker's own beat
// keeps the onsets well enough, or no beat keeps most of them.
std::optional<Line> lineOfOnsets(const std::vector<double>& onsetsS, double trackedHalf) {
  if (onsetsS.size() < FewestBeats) return std::nullopt;
  const std::array<double, 3> halves{trackedHalf * 4 / 3, trackedHalf, trackedHalf * 2 / 3};
  std::array<OnsetGrid, 3> grids;
  double best = 0;
  for (std::size_t i = 0; i < halves.size(); ++i) {
    grids[i] = onsetGrid(onsetsS, halves[i] / 2);
    best = std::max(best, grids[i].share);
  }
  if (best < ClearGridShare || grids[1].share >= KeptOwnShare * best) return std::nullopt;
  for (const OnsetGrid& candidate : grids)
    if (candidate.share >= NearlyBestShare * best)
      return Line{candidate.grid.start, 2 * candidate.grid.period};
  return std::nullopt;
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

// The beats within `most` periods of the line, renumbered by their nearest place on it.
std::vector<NumberedBeat> onLine(const std::vector<double>& beatsS, const Line& line,
                                 double most = MostOffLine) {
  std::vector<NumberedBeat> kept;
  for (const double time : beatsS) {
    const double number = std::round((time - line.start) / line.period);
    const double off = time - (line.start + number * line.period);
    if (std::abs(off) <= most * line.period && (kept.empty() || number > kept.back().number))
      kept.push_back({number, time});
  }
  return kept;
}

// The constant tempo through the beats, where its beats start and how many are on its line.
struct Fit {
  double bpm = 0;
  double startS = 0;
  std::size_t kept = 0;
  Line line;
};

std::vector<double> beatsWithin(const std::vector<double>& beatsS, double fromS, double toS) {
  std::vector<double> within;
  std::copy_if(beatsS.begin(), beatsS.end(), std::back_inserter(within),
               [&](double time) { return time >= fromS && time < toS; });
  return within;
}

// The line through every onset close to it where the beats are: the kick, the snare and the hats
// on the beat and half beat, many more than the tracker's beats, place it more finely.
Line refined(const Line& line, const std::vector<double>& onsetsS, double fromS, double toS) {
  const double margin = line.period / 2;
  const std::vector<NumberedBeat> close =
      onLine(beatsWithin(onsetsS, fromS - margin, toS + margin), line, ClosestShare);
  if (close.size() < FewestBeats) return line;
  const Line through = fitted(close);
  return through.period > 0 ? through : line;
}

std::optional<Fit> fit(const std::vector<double>& beatsS, const std::vector<double>& onsetsS) {
  if (beatsS.size() < FewestBeats) return std::nullopt;
  const std::optional<double> gap = commonGap(beatsS);
  if (!gap) return std::nullopt;
  // The tracker may move from the kick to the off-beat and back: the line runs through half
  // beats, so that a beat on either is on it.
  const std::vector<double> onsetsWithin =
      beatsWithin(onsetsS, beatsS.front(), beatsS.back() + *gap / 2);
  const std::optional<Line> onsetLine = lineOfOnsets(onsetsWithin, *gap / 2);
  // The tracker's beats, or the onsets where the tracker followed a beat they do not keep.
  const std::vector<double>& points = onsetLine ? onsetsWithin : beatsS;
  Line line = onsetLine ? *onsetLine : bestGrid(beatsS, *gap / 2);
  std::vector<NumberedBeat> kept;
  for (int round = 0; round < Refits && line.period > 0; ++round) {
    kept = onLine(points, line);
    if (kept.size() < FewestBeats) return std::nullopt;
    line = fitted(kept);
  }
  if (line.period <= 0 || (!onsetLine && static_cast<double>(kept.size()) <
                                             LeastShareOnLine * static_cast<double>(beatsS.size())))
    return std::nullopt;
  line = heldBest(line, beatsWithin(onsetsS, kept.front().time - line.period / 2,
                                    kept.back().time + line.period / 2));
  line = refined(line, onsetsS, kept.front().time, kept.back().time);
  return Fit{SecondsPerMinute / (2 * line.period), kept.front().time, kept.size(), line};
}

// `bpm` halved or doubled to the level of `level`, so that a section the tracker followed at
// another level is no change.
double atLevelOf(double bpm, double level) {
  while (bpm > level * std::numbers::sqrt2) bpm /= 2;
  while (bpm < level / std::numbers::sqrt2) bpm *= 2;
  return bpm;
}

// How far a time is from the nearest place on the line.
double offLine(double time, const Line& line) {
  const double number = std::round((time - line.start) / line.period);
  return std::abs(time - (line.start + number * line.period));
}

// Where the second section starts: the beat after the last one closer to the first's line, near
// the split (farther away, one line's places come round to the other's beats again).
double changeTime(const std::vector<double>& beatsS, double splitS, const Line& first,
                  const Line& second) {
  const std::vector<double> near = beatsWithin(beatsS, splitS - ChangeNearS, splitS + ChangeNearS);
  if (near.size() < 2) return splitS;
  std::size_t last = 0;
  for (std::size_t i = 0; i + 1 < near.size(); ++i) {
    if (offLine(near[i], first) < offLine(near[i], second)) last = i;
  }
  return near[last + 1];
}

// Two sections split where their two lines keep the most beats, sought in steps within the
// middle half of the track.
struct Split {
  double atS = 0;
  Fit before;
  Fit after;
};

// The split from `fromS` to `toS` in steps of `stepS` where the two lines through the beats
// before and after it keep the most; none where no split gives two lines.
std::optional<double> mostKeptSplit(const std::vector<double>& beatsS, double fromS, double toS,
                                    double stepS) {
  const double first = beatsS.front();
  const double end = beatsS.back() + 1;
  std::optional<double> bestS;
  std::size_t mostKept = 0;
  for (double split = fromS; split <= toS; split += stepS) {
    const auto before = fit(beatsWithin(beatsS, first, split), {});
    const auto after = fit(beatsWithin(beatsS, split, end), {});
    if (before && after && (!bestS || before->kept + after->kept > mostKept)) {
      bestS = split;
      mostKept = before->kept + after->kept;
    }
  }
  return bestS;
}

std::optional<Split> bestSplit(const std::vector<double>& beatsS,
                               const std::vector<double>& onsetsS) {
  const double first = beatsS.front();
  const double end = beatsS.back() + 1;
  const double span = beatsS.back() - first;
  const double lowest = first + span / 4;
  const double highest = first + span * 3 / 4;
  // Sought on the beats alone, which is quick; the two sections found are fitted with the onsets.
  // The beats kept fall off steadily on either side of the change, so a coarse search finds the
  // stretch around it, and a fine one the split within: a long track costs a few fits more, not
  // one for each of its seconds.
  const std::optional<double> coarseS = mostKeptSplit(beatsS, lowest, highest, CoarseSplitStepS);
  if (!coarseS) return std::nullopt;
  const std::optional<double> bestS =
      mostKeptSplit(beatsS, std::max(lowest, *coarseS - CoarseSplitStepS),
                    std::min(highest, *coarseS + CoarseSplitStepS), SplitStepS);
  if (!bestS) return std::nullopt;
  const auto before = fit(beatsWithin(beatsS, first, *bestS), onsetsS);
  const auto after = fit(beatsWithin(beatsS, *bestS, end), onsetsS);
  if (!before || !after) return std::nullopt;
  return Split{*bestS, *before, *after};
}

}  // namespace

std::optional<double> FittedTempo(const std::vector<double>& beatsS) {
  const auto whole = fit(beatsS, beatsS);
  if (!whole) return std::nullopt;
  return whole->bpm;
}

std::vector<Section> TempoSections(const std::vector<double>& beatsS,
                                   const std::vector<double>& onsetsS) {
  const auto whole = fit(beatsS, onsetsS);
  if (beatsS.size() < FewestBeats || beatsS.back() - beatsS.front() < 2 * ShortestSectionS) {
    if (!whole) return {};
    return {{whole->startS, whole->bpm}};
  }
  const double middle = (beatsS.front() + beatsS.back()) / 2;
  const auto before = fit(beatsWithin(beatsS, beatsS.front(), middle), onsetsS);
  const auto after = fit(beatsWithin(beatsS, middle, beatsS.back() + 1), onsetsS);
  const bool changes = before && after &&
                       std::abs(atLevelOf(after->bpm, before->bpm) / before->bpm - 1) > ChangeShare;
  if (changes) {
    if (const auto split = bestSplit(beatsS, onsetsS)) {
      const auto& [atS, first, second] = *split;
      return {{first.startS, first.bpm},
              {changeTime(beatsS, atS, first.line, second.line), atLevelOf(second.bpm, first.bpm)}};
    }
  }
  if (!whole) return {};
  return {{whole->startS, whole->bpm}};
}

bool InRange(double bpm, const TempoRange& range) {
  return bpm >= range.lowest * (1 - EdgeShare) && bpm <= range.highest * (1 + EdgeShare);
}

double FoldedTempo(double bpm, const TempoRange& range) {
  while (bpm < range.lowest * (1 - EdgeShare)) bpm *= 2;
  while (bpm > range.highest * (1 + EdgeShare)) bpm /= 2;
  return bpm;
}

}  // namespace analysis
