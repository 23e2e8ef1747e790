// make-test-tracks FOLDER | --list: makes the tracks of made_tracks.h in FOLDER, with libsndfile:
// drum patterns of each kind of music from synthesised drums, bass, pads and noise, placed on a
// tempo map (a steady beat, a change, a slow drift), and tracks without a beat. The same table
// gives the same files; a folder made by the same program is kept. --list prints each track's
// file and the tempo it was made at (a drift's mean, a change's first; 0 for none), a tab
// between, for the benchmark.
#include <sndfile.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "analysis/made_tracks.h"

namespace {

using made_tracks::Format;
using made_tracks::Style;
using made_tracks::Track;
using Sound = std::vector<float>;

constexpr double TwoPi = 2 * std::numbers::pi;

// One-pole filters, enough to shape noise and saws.
struct LowPass {
  // The share of the gap to the input closed at each sample: 900 Hz at a rate of 44100 gives about
  // 0.12. y carries the past, so a new sound takes a new filter.
  double a;
  double y = 0;
  LowPass(double hz, int rate) : a(1 - std::exp(-TwoPi * hz / rate)) {}
  double operator()(double x) { return y += a * (x - y); }
};
struct HighPass {
  LowPass low;
  HighPass(double hz, int rate) : low(hz, rate) {}
  double operator()(double x) { return x - low(x); }
};
// A two-pole resonator around `hz`, for formants and drum bodies.
struct Resonator {
  double b1, b2, gain, y1 = 0, y2 = 0;
  Resonator(double hz, double width, int rate) {
    // The pole radius: the narrower the width, the closer r is to 1 and the longer the ring. A
    // positive width keeps it below 1, so the output dies away.
    const double r = std::exp(-std::numbers::pi * width / rate);
    b1 = 2 * r * std::cos(TwoPi * hz / rate);
    b2 = -r * r;
    gain = 1 - r;
  }
  double operator()(double x) {
    const double y = gain * x + b1 * y1 + b2 * y2;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// Sounds, noise beds and random choices for a track draw on this one seeded generator. The same
// calls in the same order give the same samples; a call added or moved changes what follows it.
class Synth {
 public:
  explicit Synth(int rate) : rate_(rate), random_(7) {}

  // A sine falling from `depth` times 110 Hz above its 45 Hz, fading over `decayS`, with a
  // click of `click` on top.
  Sound kick(double depth, double decayS, double click) {
    Sound s(samples(decayS * 3));
    double phase = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
      const double t = time(i);
      phase += TwoPi * (45 + depth * 110 * std::exp(-t / 0.03)) / rate_;
      s[i] = static_cast<float>(std::sin(phase) * std::exp(-t / decayS) +
                                click * std::exp(-t / 0.004) * noise());
    }
    return s;
  }
  Sound snare() {
    Sound s(samples(0.25));
    HighPass high(900, rate_);
    double phase = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
      const double t = time(i);
      phase += TwoPi * 185 / rate_;
      s[i] = static_cast<float>(0.6 * high(noise()) * std::exp(-t / 0.07) +
                                0.5 * std::sin(phase) * std::exp(-t / 0.04));
    }
    return s;
  }
  Sound clap() {
    Sound s(samples(0.2));
    Resonator body(1200, 900, rate_);
    for (std::size_t i = 0; i < s.size(); ++i) {
      const double t = time(i);
      // Three bursts 10 ms apart, each fading with a 3 ms constant, then from 30 ms one longer
      // tail, which starts at about 0.61.
      const double bursts = t < 0.03 ? std::exp(-std::fmod(t, 0.01) / 0.003) : std::exp(-t / 0.06);
      s[i] = static_cast<float>(6 * body(noise()) * bursts);
    }
    return s;
  }
  Sound hat(double seconds) {
    Sound s(samples(seconds * 4));
    // Capped below half the sample rate: at 8000 Hz the cutoff is 2400 Hz.
    HighPass high(std::min(7000.0, rate_ * 0.3), rate_);
    for (std::size_t i = 0; i < s.size(); ++i)
      s[i] = static_cast<float>(0.5 * high(noise()) * std::exp(-time(i) / seconds));
    return s;
  }
  // A saw note through a low pass, plucked or held.
  Sound note(double hz, double seconds, double cutoff, double decayS) {
    Sound s(samples(seconds));
    LowPass low(std::min(cutoff, rate_ * 0.4), rate_);
    double phase = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
      const double t = time(i);
      phase = std::fmod(phase + hz / rate_, 1.0);
      // A 4 ms rise and a 10 ms fall bring both ends to about zero, so the note doesn't click
      // where it starts or is cut.
      const double edge = std::min({1.0, t / 0.004, (seconds - t) / 0.01});
      s[i] = static_cast<float>(low(2 * phase - 1) * edge * std::exp(-t / decayS));
    }
    return s;
  }
  // Three saws a fifth and an octave apart, slow to rise: no onset to speak of.
  Sound pad(double hz, double seconds) {
    Sound s(samples(seconds));
    LowPass low(900, rate_);
    std::array<double, 3> phases{};
    // The top ratio is a little off 2, so it drifts slowly against the first saw's second harmonic
    // instead of locking to it.
    const std::array<double, 3> ratios{1, 1.5, 2.003};
    for (std::size_t i = 0; i < s.size(); ++i) {
      const double t = time(i);
      double sum = 0;
      for (std::size_t k = 0; k < 3; ++k) {
        phases[k] = std::fmod(phases[k] + hz * ratios[k] / rate_, 1.0);
        sum += 2 * phases[k] - 1;
      }
      s[i] = static_cast<float>(low(sum / 3) * std::min({1.0, t / 0.6, (seconds - t) / 0.6}));
    }
    return s;
  }
  double noise() { return uniform_(random_); }
  std::mt19937& random() { return random_; }
  std::size_t samples(double seconds) const {
    return static_cast<std::size_t>(std::max(1.0, seconds * rate_));
  }
  double time(std::size_t i) const { return static_cast<double>(i) / rate_; }

 private:
  int rate_;
  std::mt19937 random_;
  std::uniform_real_distribution<double> uniform_{-1.0, 1.0};
};

class Mix {
 public:
  // right_ takes its size from left_, which works because left_ is declared before it. Both
  // channels exist for mono tracks too; write() averages them.
  Mix(const Track& track) : rate_(track.rate), left_(rateSamples(track)), right_(left_.size()) {}

  void add(const Sound& sound, double atS, double gain, double pan = 0) {
    const auto start = static_cast<std::ptrdiff_t>(std::lround(atS * rate_));
    for (std::size_t i = 0; i < sound.size(); ++i) {
      const std::ptrdiff_t at = start + static_cast<std::ptrdiff_t>(i);
      if (at < 0 || at >= static_cast<std::ptrdiff_t>(left_.size())) continue;
      // A pan of 0.2 gives the left 0.8 and the right 1.2 of the gain; the two add up to twice the
      // gain at any pan, so a mono mixdown doesn't depend on it.
      left_[static_cast<std::size_t>(at)] += static_cast<float>(sound[i] * gain * (1 - pan));
      right_[static_cast<std::size_t>(at)] += static_cast<float>(sound[i] * gain * (1 + pan));
    }
  }
  std::vector<float>& left() { return left_; }
  std::vector<float>& right() { return right_; }

 private:
  static std::size_t rateSamples(const Track& track) {
    return static_cast<std::size_t>(track.seconds * track.rate);
  }
  int rate_;
  std::vector<float> left_;
  std::vector<float> right_;
};

// A drum pattern: per voice, the steps of a bar it plays on (16 steps of 4/4, 12 of 3/4).
struct Pattern {
  int steps = 16;
  std::vector<int> kick, snare, clap, closedHat, openHat, shaker, bass;
  double swing = 0;  // the share of a step the odd eighths come late
};

// The braces below fill Pattern's fields in the order they are declared. The voices share one
// type, so swapping two fields would still compile and change the drums silently. Styles without a
// beat get the default, empty pattern.
Pattern patternOf(Style style) {
  const std::vector<int> quarters{0, 4, 8, 12}, backbeat{4, 12}, offbeats{2, 6, 10, 14};
  std::vector<int> eighths, sixteenths;
  for (int s = 0; s < 16; ++s) {
    sixteenths.push_back(s);
    if (s % 2 == 0) eighths.push_back(s);
  }
  switch (style) {
    case Style::House: return {16, quarters, {}, backbeat, sixteenths, offbeats, {}, offbeats, 0};
    case Style::Techno:
      return {16, quarters, {}, {4, 12}, sixteenths, {}, {3, 7, 11, 15}, {2, 3, 6, 7, 10, 11, 14},
              0};
    case Style::Trance: return {16, quarters, {}, backbeat, sixteenths, offbeats, {}, offbeats, 0};
    case Style::DrumAndBass:
      return {16, {0, 10}, {4, 12}, {}, eighths, {}, sixteenths, {0, 3, 10}, 0};
    case Style::BoomBap:
      return {16, {0, 7, 10}, {4, 12}, {}, {0, 2, 4, 6, 8, 10, 12, 14}, {}, {}, {0, 10}, 0.3};
    case Style::Dembow: return {16, quarters, {3, 6, 11, 14}, {}, eighths, {}, {}, {0, 8}, 0};
    case Style::Dubstep: return {16, {0}, {8}, {}, eighths, {}, sixteenths, {0, 3, 6, 10}, 0};
    case Style::Ballad: return {16, {0, 10}, {4, 12}, {}, eighths, {}, {}, {0, 8}, 0.1};
    case Style::Waltz: return {12, {0}, {}, {}, {4, 8}, {}, {}, {0}, 0};
    default: return {};
  }
}

// The time of step `step` of the bar starting at beat `first`.
double stepTime(const std::vector<double>& beats, int first, double step) {
  // Step 6.3 falls in the bar's second beat, at (6.3 - 4) / 4 = 0.575 of the way to the third.
  // Placing steps between the listed beat times makes them follow a change or drift of tempo.
  const auto beat = static_cast<std::size_t>(first + static_cast<int>(step / 4));
  const double within = std::fmod(step, 4.0) / 4;
  // The last beat has no next one to measure to. The beats already run past the track's end, so a
  // time after the last of them is dropped by Mix::add().
  if (beat + 1 >= beats.size()) return beats.back() + 10;
  return beats[beat] + within * (beats[beat + 1] - beats[beat]);
}

void drums(const Track& track, Synth& synth, Mix& mix) {
  const Pattern pattern = patternOf(track.style);
  const int beatsPerBar = pattern.steps / 4;
  const std::vector<double> beats = made_tracks::BeatTimes(track, beatsPerBar);
  const double depth = track.style == Style::DrumAndBass ? 0.7 : 1.0;
  const Sound kick = track.kit == made_tracks::Kit::Boom    ? synth.kick(0.4, 0.4, 0.05)
                     : track.kit == made_tracks::Kit::Click ? synth.kick(depth, 0.06, 0.9)
                                                            : synth.kick(depth, 0.12, 0.3);
  // The drum hits are rendered once here and reused on their steps, so a voice's noise is the same
  // at each hit.
  const Sound snare = synth.snare();
  const Sound clap = synth.clap();
  const double hatS = track.kit == made_tracks::Kit::Click ? 0.06 : 0.03;
  const double hatGain = track.kit == made_tracks::Kit::Boom ? 0.5 : 1.0;
  const Sound closed = synth.hat(hatS);
  const Sound open = synth.hat(0.12);
  const Sound shaker = synth.hat(0.015);
  const std::array<double, 4> roots{55, 55, 65.41, 49};
  std::vector<Sound> bassNotes, chords;
  for (const double root : roots) {
    bassNotes.push_back(synth.note(root, 0.2, 400, 0.15));
    chords.push_back(synth.note(root * 4, 0.25, 2500, 0.12));
  }
  const auto bars = static_cast<int>(beats.size()) / beatsPerBar;
  for (int bar = 0; bar < bars; ++bar) {
    const int first = bar * beatsPerBar;
    // The bar's length as the beat times have it, with the index held to the last beat: with 80
    // beats the bar from 76 would look for beat 80, and takes 79.
    const double barS = beats[static_cast<std::size_t>(std::min<int>(
                            first + beatsPerBar, static_cast<int>(beats.size()) - 1))] -
                        beats[static_cast<std::size_t>(first)];
    const auto& root = bassNotes[static_cast<std::size_t>(bar % 4)];
    const auto at = [&](int step) {
      // Swing delays steps 2, 6, 10 and 14: a swing of 0.3 puts step 2 at 2.3, about 49 ms late at
      // 92 BPM. Odd steps stay where they are.
      const double late = step % 2 == 1 ? 0 : (step % 4 == 2 ? pattern.swing : 0);
      return stepTime(beats, first, step + late);
    };
    // Tested on introBars and not on the bar, so a track with an intro keeps its pads and arpeggio
    // under the drums that follow.
    if (track.introBars > 0) {
      if (bar % 2 == 0)
        mix.add(synth.pad(roots[static_cast<std::size_t>(bar / 2 % 4)] * 2, barS * 2),
                beats[static_cast<std::size_t>(first)], 0.25);
      for (int step = 0; step < pattern.steps; step += 2)
        mix.add(chords[static_cast<std::size_t>((bar + step / 4) % 4)], at(step), 0.08,
                step % 4 == 0 ? -0.3 : 0.3);
    }
    if (bar < track.introBars) continue;
    for (const int step : pattern.kick) mix.add(kick, at(step), step % 4 == 0 ? 0.9 : 0.6);
    for (const int step : pattern.snare) mix.add(snare, at(step), step % 4 == 0 ? 0.7 : 0.35);
    for (const int step : pattern.clap) mix.add(clap, at(step), 0.5);
    for (const int step : pattern.closedHat)
      mix.add(closed, at(step), hatGain * (step % 4 == 2 ? 0.3 : 0.18), 0.2);
    for (const int step : pattern.openHat) mix.add(open, at(step), 0.22, -0.2);
    for (const int step : pattern.shaker) mix.add(shaker, at(step), hatGain * 0.12, 0.4);
    for (const int step : pattern.bass) mix.add(root, at(step), 0.5);
    if (track.style == Style::Waltz)
      for (const int step : {4, 8})
        mix.add(chords[static_cast<std::size_t>(bar % 4)], at(step), 0.3);
    if (track.dense) {
      for (int step = 0; step < pattern.steps; ++step) {
        mix.add(root, at(step), 0.15);
        // Three steps apart (1, 4, 7, 10, 13), so the chords run across the four-step beat instead
        // of marking it.
        if (step % 3 == 1) mix.add(chords[static_cast<std::size_t>(step % 4)], at(step), 0.06, 0.5);
      }
      if (bar % 2 == 0)
        mix.add(synth.pad(roots[static_cast<std::size_t>(bar / 2 % 4)] * 3, barS * 2),
                beats[static_cast<std::size_t>(first)], 0.2);
    }
  }
  if (track.dense) {
    HighPass hiss(3000, track.rate);
    for (std::size_t i = 0; i < mix.left().size(); ++i) {
      const auto bed = static_cast<float>(0.03 * hiss(synth.noise()));
      mix.left()[i] += bed;
      mix.right()[i] += bed;
    }
  }
}

// Noise, silence, held tones and speech-like syllables: nothing that repeats at a tempo.
void beatless(const Track& track, Synth& synth, Mix& mix) {
  // Used with the synth's own generator, so the irregular times below come out the same on each
  // run. Silence takes none of the branches and leaves the mix at zero.
  std::uniform_real_distribution<double> share(0, 1);
  if (track.style == Style::Noise) {
    LowPass pink(2000, track.rate);
    for (std::size_t i = 0; i < mix.left().size(); ++i) {
      mix.left()[i] = static_cast<float>(pink(synth.noise()));
      mix.right()[i] = static_cast<float>(pink(synth.noise()));
    }
  } else if (track.style == Style::Tones) {
    // Starts lie 2.3 to 5.2 s apart at random; with pads 5 s long and slow to rise, neither the
    // spacing nor the onsets give a beat. Pitches are whole semitones within two octaves from 110
    // Hz.
    for (double t = 0; t < track.seconds; t += 2.3 + 2.9 * share(synth.random()))
      mix.add(synth.pad(110 * std::pow(2, std::floor(share(synth.random()) * 24) / 12), 5), t, 0.4);
  } else if (track.style == Style::Speech) {
    // Stopping 1 s short leaves room for the longest syllable, 0.33 s.
    for (double t = 0.2; t < track.seconds - 1; t += 0.08 + 0.4 * share(synth.random())) {
      const double length = 0.08 + 0.25 * share(synth.random());
      Sound syllable(synth.samples(length));
      Resonator first(500 + 400 * share(synth.random()), 120, track.rate);
      Resonator second(1300 + 900 * share(synth.random()), 180, track.rate);
      const double pitch = 105 + 40 * share(synth.random());
      double phase = 0;
      for (std::size_t i = 0; i < syllable.size(); ++i) {
        phase = std::fmod(phase + pitch / track.rate, 1.0);
        // A short pulse at the start of a pitch cycle acts as the voice; the two resonators ring
        // on it to shape a vowel.
        const double pulse = phase < 0.1 ? 1 : 0;
        const double edge = std::sin(std::numbers::pi * synth.time(i) / length);
        syllable[i] = static_cast<float>((first(pulse) + second(pulse)) * 20 * edge);
      }
      mix.add(syllable, t, 0.5);
      if (share(synth.random()) < 0.15) t += 0.5 * share(synth.random());
    }
  }
}

int formatOf(Format format) {
  switch (format) {
    case Format::Wav: return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    case Format::Flac: return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    case Format::Ogg: return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    case Format::Mp3: return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
  }
  return 0;
}

bool write(const Track& track, Mix& mix, const std::string& path) {
  // Kept above zero so that a silent mix doesn't divide by zero; its samples stay zero whatever
  // the scale.
  float peak = 1e-9F;
  for (const auto* channel : {&mix.left(), &mix.right()})
    for (const float v : *channel) peak = std::max(peak, std::abs(v));
  // One scale for both channels keeps their balance. In a stereo file the peak ends at gainDb or
  // -0.5 dB, whichever is lower: a gain of 0 peaks at about 0.944 of full scale, -24 at 0.063.
  const auto scale = static_cast<float>(std::pow(10, std::min(track.gainDb, -0.5) / 20) / peak);
  std::vector<float> frames;
  frames.reserve(mix.left().size() * static_cast<std::size_t>(track.channels));
  for (std::size_t i = 0; i < mix.left().size(); ++i) {
    if (track.channels == 1) {
      frames.push_back((mix.left()[i] + mix.right()[i]) / 2 * scale);
    } else {
      frames.push_back(mix.left()[i] * scale);
      frames.push_back(mix.right()[i] * scale);
    }
  }
  SF_INFO info{};
  info.samplerate = track.rate;
  info.channels = track.channels;
  info.format = formatOf(track.format);
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) {
    std::fprintf(stderr, "make-test-tracks: %s: %s\n", path.c_str(), sf_strerror(nullptr));
    return false;
  }
  // In blocks: the Vorbis encoder takes a large write on the stack.
  constexpr sf_count_t Block = 4096;
  const auto count = static_cast<sf_count_t>(mix.left().size());
  bool whole = true;
  for (sf_count_t at = 0; at < count && whole; at += Block) {
    const sf_count_t frames_ = std::min(Block, count - at);
    // Counts are in frames but the buffer holds interleaved samples, hence the offset times
    // channels. A short write ends the loop and is reported as a failure.
    whole = sf_writef_float(file, frames.data() + at * track.channels, frames_) == frames_;
  }
  // Closes before looking at `whole`, so a failed write still releases the file; an error on
  // closing counts too.
  return sf_close(file) == 0 && whole;
}

bool make(const Track& track, const std::string& folder) {
  // A synth of its own for the track, seeded afresh, makes the result independent of which worker
  // runs it and of the tracks made before.
  Synth synth(track.rate);
  Mix mix(track);
  // BeatTimes() divides by the tempo, so a tempo of 0 must not reach drums().
  if (track.bpm > 0) {
    drums(track, synth, mix);
  } else {
    beatless(track, synth, mix);
  }
  return write(track, mix, folder + "/" + std::string(track.file));
}

// What tells this program from another build of it.
std::string maker() {
  struct stat status {};
  if (::stat("/proc/self/exe", &status) != 0) return "";
  return std::to_string(status.st_size) + " " + std::to_string(status.st_mtim.tv_sec) + "." +
         std::to_string(status.st_mtim.tv_nsec);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-test-tracks FOLDER | --list\n");
    return 2;
  }
  const std::string folder = argv[1];
  if (folder == "--list") {
    for (const Track& track : made_tracks::Tracks) {
      // A change lists its first tempo, as the mean over both parts would match neither.
      const double bpm =
          track.bpm > 0 && track.secondBpm == 0 ? made_tracks::MeanBpm(track) : track.bpm;
      // A string_view need not end in a null, so its length is passed as the precision, which
      // printf takes as an int.
      std::printf("%.*s\t%.4f\n", static_cast<int>(track.file.size()), track.file.data(), bpm);
    }
    return 0;
  }
  // Written last, after all tracks have succeeded, so a run that fails midway leaves no stamp and
  // the next one starts over.
  const std::string stamp = folder + "/made-by";
  if (std::ifstream in(stamp); in) {
    std::string line;
    if (std::getline(in, line) && line == maker()) return 0;
  }
  // Clears the whole folder, the old stamp with it: anything else kept there is lost.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::atomic<std::size_t> next = 0;
  std::atomic<bool> failed = false;
  {
    // The jthreads join at the end of this block, so the check of `failed` after it comes when all
    // the work is done.
    std::vector<std::jthread> workers;
    // hardware_concurrency() may return 0, so at least two workers are asked for.
    for (unsigned i = 0; i < std::max(2U, std::thread::hardware_concurrency() / 2); ++i) {
      workers.emplace_back([&] {
        // The atomic next++ gives each index to one worker; a worker stops at the first index past
        // the table.
        for (std::size_t t; (t = next++) < made_tracks::Tracks.size();)
          if (!make(made_tracks::Tracks[t], folder)) failed = true;
      });
    }
  }
  if (failed) return 1;
  std::ofstream(stamp) << maker() << '\n';
  return 0;
}
