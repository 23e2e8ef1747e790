// tone-levels: what a recording of the sound server's outputs holds, for the runs on a private
// sound server. It reads raw signed 16-bit little-endian frames of a few interleaved channels
// at 48 kHz (as parec --raw writes them) and measures, with a Goertzel filter, the level of a
// tone in a channel in decibels of a full-scale sine; or the times at which clicks begin in
// two channels, to compare them.
//
//   tone-levels levels FILE CHANNELS CHECK...   CHECK: C:HZ=DB~TOL (within TOL dB of DB) or
//                                               C:HZ<DB (below DB); exit 1 unless all hold
//   tone-levels clicks FILE CHANNELS A B MS     the clicks in channel A and in channel B: as
//                                               many, each pair at most MS ms apart
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "soundserver/recording.h"

namespace {

constexpr double Rate = recording::Rate;
// parec's first moments may hold what the server had buffered before: they are passed over.
constexpr double SkipSeconds = 0.05;
constexpr double SilentDb = -120;
using recording::Channels;
using recording::readFrames;

// The amplitude of the tone at `hz` over whole periods, as dB of a full-scale sine.
double toneLevelDb(const std::vector<double>& samples, double hz) {
  const auto skip = static_cast<std::size_t>(SkipSeconds * Rate);
  if (samples.size() <= skip) return SilentDb;
  const double periodSamples = Rate / hz;
  const auto periods = std::floor(static_cast<double>(samples.size() - skip) / periodSamples);
  const auto count = static_cast<std::size_t>(periods * periodSamples);
  if (count == 0) return SilentDb;
  const double omega = 2 * std::numbers::pi * hz / Rate;
  const double coefficient = 2 * std::cos(omega);
  double previous = 0;
  double beforePrevious = 0;
  for (std::size_t n = 0; n < count; ++n) {
    const double current = samples[skip + n] + coefficient * previous - beforePrevious;
    beforePrevious = previous;
    previous = current;
  }
  const double real = previous - beforePrevious * std::cos(omega);
  const double imaginary = beforePrevious * std::sin(omega);
  const double amplitude =
      2 * std::sqrt(real * real + imaginary * imaginary) / static_cast<double>(count);
  return amplitude > 0 ? std::max(SilentDb, 20 * std::log10(amplitude)) : SilentDb;
}

struct Check {
  int channel = 0;
  double hz = 0;
  double db = 0;
  std::optional<double> tolerance;  // none: below db
};

Check parseCheck(const std::string& text) {
  Check check;
  char relation = 0;
  std::istringstream in(text);
  char colon = 0;
  in >> check.channel >> colon >> check.hz >> relation >> check.db;
  if (!in || colon != ':' || (relation != '=' && relation != '<')) {
    throw std::runtime_error("a check is C:HZ=DB~TOL or C:HZ<DB, not " + text);
  }
  if (relation == '=') {
    char tilde = 0;
    double tolerance = 0;
    in >> tilde >> tolerance;
    if (!in || tilde != '~') throw std::runtime_error("no ~TOL in " + text);
    check.tolerance = tolerance;
  }
  return check;
}

int levels(const Channels& samples, const std::vector<std::string>& checks) {
  bool all = true;
  for (const std::string& text : checks) {
    const Check check = parseCheck(text);
    if (check.channel < 0 || check.channel >= static_cast<int>(samples.size())) {
      throw std::runtime_error("no channel " + std::to_string(check.channel));
    }
    const double db = toneLevelDb(samples[static_cast<std::size_t>(check.channel)], check.hz);
    const bool holds =
        check.tolerance ? std::abs(db - check.db) <= *check.tolerance : db < check.db;
    all = all && holds;
    std::printf("%s: %.2f dB%s\n", text.c_str(), db, holds ? "" : " (no)");
  }
  return all ? 0 : 1;
}

// The times (s) at which clicks begin.
std::vector<double> clickTimes(const std::vector<double>& samples) {
  std::vector<double> times;
  const auto skip = static_cast<std::size_t>(SkipSeconds * Rate);
  for (const std::size_t frame : recording::clickFrames(samples, skip)) {
    times.push_back(static_cast<double>(frame) / Rate);
  }
  return times;
}

int clicks(const Channels& samples, int a, int b, double boundMs) {
  const auto at = [&](int channel) {
    if (channel < 0 || channel >= static_cast<int>(samples.size())) {
      throw std::runtime_error("no channel " + std::to_string(channel));
    }
    return clickTimes(samples[static_cast<std::size_t>(channel)]);
  };
  const std::vector<double> first = at(a);
  const std::vector<double> second = at(b);
  if (first.empty() || first.size() != second.size()) {
    std::printf("clicks: %zu in channel %d, %zu in channel %d\n", first.size(), a, second.size(),
                b);
    return 1;
  }
  double worst = 0;
  for (std::size_t i = 0; i < first.size(); ++i) {
    worst = std::max(worst, std::abs(first[i] - second[i]));
  }
  std::printf("%zu clicks, at most %.2f ms apart\n", first.size(), worst * 1000);
  return worst * 1000 <= boundMs ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 3 && args[0] == "levels") {
      return levels(readFrames(args[1], std::stoi(args[2])), {args.begin() + 3, args.end()});
    }
    if (args.size() == 6 && args[0] == "clicks") {
      return clicks(readFrames(args[1], std::stoi(args[2])), std::stoi(args[3]), std::stoi(args[4]),
                    std::stod(args[5]));
    }
    std::cerr << "usage: tone-levels levels FILE CHANNELS CHECK... | "
                 "clicks FILE CHANNELS A B MS\n";
  } catch (const std::exception& error) {
    std::cerr << "tone-levels: " << error.what() << "\n";
  }
  return 2;
}
