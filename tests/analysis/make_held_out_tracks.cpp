// make-held-out-tracks FOLDER: makes the tracks of held_out_tracks.h in FOLDER as mono WAV files,
// with drums of their own (a driven kick swept down to its tuning, a snare of two tuned shells
// and a band of noise, hats of differenced noise, a rumble, a square bass), their steps swung
// and humanised, over pads that rise too slowly to give an onset.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "analysis/held_out_tracks.h"

namespace {

using held_out::Track;
using Sound = std::vector<float>;

constexpr double TwoPi = 2 * std::numbers::pi;

// One generator with a fixed seed feeds the noise of the sounds and the uniform() draws, so the
// order of calls decides the samples: moving one call changes the noise of those after it.
class Kit {
 public:
  explicit Kit(int rate) : rate_(rate), random_(1234) {}

  Sound kick() {
    return made(0.5, [this](double t, double& phase) {
      // The phase is summed sample by sample because the pitch moves: it starts near 202 Hz and
      // has dropped to about 107 Hz after 20 ms, on its way to 52.
      phase += TwoPi * (52 + 150 * std::exp(-t / 0.02)) / rate_;
      // Fading inside tanh makes the drive follow the level: the start is flattened near 0.79,
      // while the quiet tail passes almost as a pure sine.
      return std::tanh(2.5 * std::sin(phase) * std::exp(-t / 0.18)) * 0.8;
    });
  }
  Sound snare() {
    double a = 0;
    double b = 0;
    double band = 0;
    double last = 0;
    return made(0.3, [&](double t, double&) {
      a += TwoPi * 220 / rate_;
      b += TwoPi * 330 / rate_;
      const double white = noise();
      // Differencing the white noise takes out the lows and the one-pole smoothing takes off the
      // highs, which leaves the band. The captured state carries from sample to sample.
      band += 0.35 * (white - last - band);
      last = white;
      return (0.5 * std::sin(a) + 0.3 * std::sin(b)) * std::exp(-t / 0.05) +
             0.9 * band * std::exp(-t / 0.09);
    });
  }
  Sound hat(double decayS) {
    double previous = 0;
    // Five decay times leave under 1% of the level at the cut, so the end is not heard as a click:
    // 0.18 gives 0.9 s of sound.
    return made(decayS * 5, [&](double t, double&) {
      const double white = noise();
      const double edge = white - previous;
      previous = white;
      return 0.4 * edge * std::exp(-t / decayS);
    });
  }
  Sound rumble() {
    double y1 = 0;
    double y2 = 0;
    // A two-pole resonator at 50 Hz, about 30 Hz wide, rings on the noise; r stays below 1, which
    // keeps it from growing.
    const double r = std::exp(-std::numbers::pi * 30 / rate_);
    const double b1 = 2 * r * std::cos(TwoPi * 50 / rate_);
    return made(0.45, [&, r, b1](double t, double&) {
      const double y = 0.05 * noise() + b1 * y1 - r * r * y2;
      y2 = y1;
      y1 = y;
      return y * std::min(1.0, t / 0.08) * std::exp(-t / 0.15);
    });
  }
  Sound bass() {
    return made(0.16, [this](double t, double& phase) {
      phase += TwoPi * 55 / rate_;
      return 0.4 * (std::sin(phase) + 0.3 * std::sin(3 * phase)) * std::exp(-t / 0.1);
    });
  }
  Sound pad(double seconds) {
    return made(seconds, [seconds](double t, double&) {
      double sum = 0;
      for (const double hz : {220.0, 277.2, 329.6, 220.3}) sum += std::sin(TwoPi * hz * t);
      return 0.1 * sum * std::min({1.0, t / 1.5, (seconds - t) / 1.5});
    });
  }
  double uniform() { return share_(random_); }

 private:
  template <class Sample>
  Sound made(double seconds, Sample sample) {
    Sound sound(static_cast<std::size_t>(seconds * rate_));
    double phase = 0;
    // Samples are asked for in time order, once each, which the filters and phases held by the
    // lambdas rely on.
    for (std::size_t i = 0; i < sound.size(); ++i)
      sound[i] = static_cast<float>(sample(static_cast<double>(i) / rate_, phase));
    return sound;
  }
  double noise() { return 2 * share_(random_) - 1; }

  int rate_;
  std::mt19937 random_;
  std::uniform_real_distribution<double> share_{0.0, 1.0};
};

void add(std::vector<float>& mix, const Sound& sound, double atS, double gain, int rate) {
  const auto start = static_cast<std::ptrdiff_t>(std::lround(atS * rate));
  for (std::size_t i = 0; i < sound.size(); ++i) {
    const std::ptrdiff_t at = start + static_cast<std::ptrdiff_t>(i);
    // A sound may begin before the mix or ring past its end; the signed index lets the part
    // outside be dropped.
    if (at >= 0 && at < static_cast<std::ptrdiff_t>(mix.size()))
      mix[static_cast<std::size_t>(at)] += static_cast<float>(sound[i] * gain);
  }
}

double gainOf(char step) {
  switch (step) {
    case 'X': return 1;
    case 'x': return 0.75;
    case 'o': return 0.4;
    default: return 0;
  }
}

std::vector<float> made(const Track& track) {
  Kit kit(track.rate);
  const Sound kick = kit.kick();
  const Sound snare = kit.snare();
  const Sound closed = kit.hat(0.025);
  const Sound open = kit.hat(0.18);
  const Sound rumble = kit.rumble();
  const Sound bass = kit.bass();
  std::vector<float> mix(static_cast<std::size_t>(track.seconds * track.rate));
  // Four steps to a beat: at 120 BPM a step lasts 0.125 s and a bar of 16 steps 2 s.
  const double stepS = 60 / track.bpm / 4;
  const auto steps = static_cast<int>(track.drums.kick.size());
  const double barS = stepS * steps;
  const int bars = static_cast<int>(track.seconds / barS);
  // Halfway through the bars after the intro: with 40 bars and an intro of 8, the breakdown starts
  // at bar 24.
  const int breakdownFrom = track.introBars + (bars - track.introBars) / 2;
  const auto drumless = [&](int bar) {
    return bar < track.introBars ||
           (bar >= breakdownFrom && bar < breakdownFrom + track.breakdownBars);
  };
  for (int bar = 0; bar < bars; ++bar) {
    const double barStart = 0.1 + bar * barS;
    // Pads come before the drumless check, so they carry on through the intro and the breakdown.
    if (bar % 2 == 0) add(mix, kit.pad(barS * 2), barStart, 0.6, track.rate);
    if (drumless(bar)) continue;
    // Each call draws its own shift within humanMs either way, so with a humanMs above 0 two
    // voices on one step land slightly apart.
    const auto at = [&](int step) {
      const double late = step % 2 == 1 ? track.swing * stepS : 0;
      return barStart + step * stepS + late + (2 * kit.uniform() - 1) * track.humanMs / 1000;
    };
    for (int step = 0; step < steps; ++step) {
      const auto voice = [&](std::string_view part, const Sound& sound, double gain) {
        // A part shorter than the bar rests to its end; a rest never calls at(), so it draws no
        // random number.
        if (static_cast<std::size_t>(step) < part.size() &&
            gainOf(part[static_cast<std::size_t>(step)]) > 0)
          add(mix, sound, at(step), gain * gainOf(part[static_cast<std::size_t>(step)]),
              track.rate);
      };
      voice(track.drums.kick, kick, 1.0);
      voice(track.drums.snare, snare, 0.8);
      voice(track.drums.hat, closed, 0.5);
      voice(track.drums.openHat, open, 0.35);
      voice(track.drums.bass, bass, 0.7);
      if (track.rumble) voice(track.drums.kick, rumble, 1.2);
    }
    // Eight hits at half-step spacing fill the last four steps of odd bars, rising in gain from
    // 0.3 to 0.58.
    if (track.rolls && bar % 2 == 1) {
      for (int hit = 0; hit < 8; ++hit)
        add(mix, closed, barStart + (steps - 4) * stepS + hit * stepS / 2, 0.3 + 0.04 * hit,
            track.rate);
    }
  }
  return mix;
}

bool write(const Track& track, std::vector<float> mix, const std::string& path) {
  float peak = 1e-9F;
  for (const float v : mix) peak = std::max(peak, std::abs(v));
  for (float& v : mix) v *= 0.7F / peak;
  SF_INFO info{};
  info.samplerate = track.rate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) {
    std::fprintf(stderr, "make-held-out-tracks: %s: %s\n", path.c_str(), sf_strerror(nullptr));
    return false;
  }
  const auto count = static_cast<sf_count_t>(mix.size());
  const bool whole = sf_writef_float(file, mix.data(), count) == count;
  // Closing comes first in the test, so the file is closed even after a short write.
  return sf_close(file) == 0 && whole;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-held-out-tracks FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  std::filesystem::create_directories(folder);
  // Gathered with |=, which doesn't short-circuit, so one failed track doesn't stop the rest from
  // being made.
  bool failed = false;
  for (const Track& track : held_out::Tracks)
    failed |= !write(track, made(track), folder + "/" + std::string(track.file));
  return failed ? 1 : 0;
}
