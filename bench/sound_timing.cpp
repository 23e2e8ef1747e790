// sound-timing: when things are heard on the sound server, for the sound server's figures.
//
//   sound-timing record SOURCE CHANNELS SECONDS FILE
//       records raw signed 16-bit frames at 48 kHz from SOURCE into FILE, and into FILE.times
//       for each read its first frame and the wall-clock time (ns since the epoch) at which
//       that was captured: the time of its return less the source's latency and the read's
//       length.
//   sound-timing changes FILE CHANNELS CHANNEL HZ MOVES
//       for each wall-clock time in MOVES (ns, one a line), the ms until the tone at HZ in
//       CHANNEL crosses the middle (in dB) between its level before and its level 350 ms on;
//       "late" for a move whose change was not heard by then.
//   sound-timing delays FILE CHANNELS A B
//       for each click in channel B, the ms by which the same click comes later in channel A.
// Each prints one number a line; the run's script takes their median and worst.
#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "soundserver/recording.h"

namespace {

using recording::Channels;
using recording::clickFrames;
using recording::Rate;
using recording::readFrames;

constexpr std::size_t ReadFrames = 240;  // 5 ms
constexpr double MinimumChangeDb = 3;    // the moves change the level by 10.6 dB
// The level before a move is taken this many periods of the tone before it (11 ms at 440 Hz),
// clear of the capture times' own error.
constexpr std::size_t BeforePeriods = 5;

long long wallNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

int record(const std::string& source, int channels, double seconds, const std::string& path) {
  pa_sample_spec format{PA_SAMPLE_S16LE, Rate, static_cast<std::uint8_t>(channels)};
  pa_channel_map map;
  pa_channel_map_init_auto(&map, format.channels, PA_CHANNEL_MAP_AUX);
  pa_buffer_attr attributes{};
  attributes.maxlength = static_cast<std::uint32_t>(-1);
  attributes.fragsize = static_cast<std::uint32_t>(ReadFrames * 2 * format.channels);
  int error = 0;
  pa_simple* stream = pa_simple_new(nullptr, "sound-timing", PA_STREAM_RECORD, source.c_str(),
                                    "timing", &format, &map, &attributes, &error);
  if (stream == nullptr) {
    std::cerr << "sound-timing: cannot record " << source << ": " << pa_strerror(error) << "\n";
    return 1;
  }
  std::ofstream out(path, std::ios::binary);
  std::ofstream times(path + ".times");
  std::vector<char> buffer(ReadFrames * 2 * format.channels);
  const auto reads = static_cast<long long>(seconds * Rate / ReadFrames);
  for (long long read = 0; read < reads; ++read) {
    if (pa_simple_read(stream, buffer.data(), buffer.size(), &error) < 0) break;
    const long long now = wallNs();
    const pa_usec_t latency = pa_simple_get_latency(stream, &error);
    const long long readNs = static_cast<long long>(ReadFrames) * 1'000'000'000 / Rate;
    times << read * static_cast<long long>(ReadFrames) << ' '
          << now - static_cast<long long>(latency) * 1000 - readNs << '\n';
    out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  }
  pa_simple_free(stream);
  return 0;
}

// The wall-clock time of each frame: a straight line fitted (least squares) through the reads'
// capture times, since the server's null outputs keep their own pace (a few hundred parts in a
// million off the system's clock), and a read's own time is off by the wait for the recorder's
// thread (some ms under load).
class FrameClock {
 public:
  explicit FrameClock(const std::string& path) {
    std::ifstream in(path + ".times");
    std::vector<std::pair<double, double>> reads;  // frame, ns from the first read
    long long frame = 0;
    long long ns = 0;
    while (in >> frame >> ns) {
      if (reads.empty()) origin_ = ns;
      reads.emplace_back(static_cast<double>(frame), static_cast<double>(ns - origin_));
    }
    if (reads.size() < 2) return;
    double meanFrame = 0;
    double meanNs = 0;
    for (const auto& [f, t] : reads) {
      meanFrame += f;
      meanNs += t;
    }
    meanFrame /= static_cast<double>(reads.size());
    meanNs /= static_cast<double>(reads.size());
    double covariance = 0;
    double variance = 0;
    for (const auto& [f, t] : reads) {
      covariance += (f - meanFrame) * (t - meanNs);
      variance += (f - meanFrame) * (f - meanFrame);
    }
    nsPerFrame_ = covariance / variance;
    startNs_ = meanNs - nsPerFrame_ * meanFrame;
  }
  long long at(std::size_t frame) const {
    return origin_ + std::llround(startNs_ + nsPerFrame_ * static_cast<double>(frame));
  }
  // The first frame captured at `ns` or later.
  std::size_t frameAt(long long ns) const {
    const double frame = std::ceil((static_cast<double>(ns - origin_) - startNs_) / nsPerFrame_);
    return frame <= 0 ? 0 : static_cast<std::size_t>(frame);
  }

 private:
  long long origin_ = 0;
  double startNs_ = 0;
  double nsPerFrame_ = 1e9 / Rate;
};

// The tone's level in dB over one period starting at `from`.
double periodLevelDb(const std::vector<double>& samples, std::size_t from, double hz) {
  const auto period = static_cast<std::size_t>(std::lround(Rate / hz));
  if (from + period > samples.size()) return -120;
  double real = 0;
  double imaginary = 0;
  for (std::size_t n = 0; n < period; ++n) {
    const double phase = 2 * std::numbers::pi * hz * static_cast<double>(n) / Rate;
    real += samples[from + n] * std::cos(phase);
    imaginary += samples[from + n] * std::sin(phase);
  }
  const double amplitude = 2 * std::hypot(real, imaginary) / static_cast<double>(period);
  return amplitude > 0 ? std::max(-120.0, 20 * std::log10(amplitude)) : -120;
}

int changes(const std::string& path, int channels, int channel, double hz,
            const std::string& movesPath) {
  const Channels samples = readFrames(path, channels);
  const std::vector<double>& tone = samples[static_cast<std::size_t>(channel)];
  const FrameClock clock(path);
  std::ifstream moves(movesPath);
  const auto period = static_cast<std::size_t>(std::lround(Rate / hz));
  // Each move is held longer than this before the next: its change is looked for within it.
  const std::size_t settle = Rate * 35 / 100;
  long long move = 0;
  while (moves >> move) {
    const std::size_t start = clock.frameAt(move);
    if (start < BeforePeriods * period || start + settle >= tone.size()) continue;
    const double before = periodLevelDb(tone, start - BeforePeriods * period, hz);
    const double after = periodLevelDb(tone, start + settle, hz);
    const double middle = (before + after) / 2;
    const bool falling = after < before;
    std::optional<std::size_t> crossed;
    for (std::size_t frame = start; !crossed && frame + period < start + settle; ++frame) {
      const double level = periodLevelDb(tone, frame, hz);
      if (falling ? level < middle : level > middle) crossed = frame;
    }
    // No change of the level within the hold, or none that crossed: not heard in time.
    if (!crossed || std::abs(after - before) < MinimumChangeDb) {
      std::cout << "late\n";
      continue;
    }
    // The middle of the period in which the tone crossed.
    std::cout << static_cast<double>(clock.at(*crossed + period / 2) - move) / 1e6 << "\n";
  }
  return 0;
}

int delays(const std::string& path, int channels, int a, int b) {
  const Channels samples = readFrames(path, channels);
  const auto later = clickFrames(samples[static_cast<std::size_t>(a)]);
  const auto earlier = clickFrames(samples[static_cast<std::size_t>(b)]);
  for (const std::size_t click : earlier) {
    const auto match = std::lower_bound(later.begin(), later.end(), click);
    if (match == later.end()) break;
    std::cout << static_cast<double>(*match - click) * 1000 / Rate << "\n";
  }
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 5 && args[0] == "record") {
    return record(args[1], std::stoi(args[2]), std::stod(args[3]), args[4]);
  }
  if (args.size() == 6 && args[0] == "changes") {
    return changes(args[1], std::stoi(args[2]), std::stoi(args[3]), std::stod(args[4]), args[5]);
  }
  if (args.size() == 5 && args[0] == "delays") {
    return delays(args[1], std::stoi(args[2]), std::stoi(args[3]), std::stoi(args[4]));
  }
  std::cerr << "usage: sound-timing record SOURCE CHANNELS SECONDS FILE | changes FILE CHANNELS "
               "CHANNEL HZ MOVES | delays FILE CHANNELS A B\n";
  return 2;
}
