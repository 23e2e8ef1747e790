// A recording of the sound server's outputs as parec and sound-timing write it: raw signed
// 16-bit little-endian frames of a few interleaved channels at 48 kHz; shared by the test run's
// measurements and the figures'.
#pragma once

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace recording {

constexpr int Rate = 48000;

// Each channel's samples, full scale ±1.
using Channels = std::vector<std::vector<double>>;

inline Channels readFrames(const std::string& path, int channels) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
  const std::size_t frameBytes = 2 * static_cast<std::size_t>(channels);
  Channels samples(static_cast<std::size_t>(channels),
                   std::vector<double>(bytes.size() / frameBytes));
  for (std::size_t frame = 0; frame < samples[0].size(); ++frame) {
    for (std::size_t channel = 0; channel < samples.size(); ++channel) {
      const std::size_t at = frame * frameBytes + 2 * channel;
      const auto low = static_cast<std::uint8_t>(bytes[at]);
      const auto high = static_cast<std::uint8_t>(bytes[at + 1]);
      const auto value = static_cast<std::int16_t>(static_cast<std::uint16_t>(high << 8 | low));
      samples[channel][frame] = value / 32768.0;
    }
  }
  return samples;
}

// The frames, from `from` on, at which the signal rises above a twentieth of full scale after
// a tenth of a second below it: where clicks begin.
inline std::vector<std::size_t> clickFrames(const std::vector<double>& samples,
                                            std::size_t from = 0) {
  constexpr double Threshold = 0.05;
  constexpr std::size_t Quiet = Rate / 10;
  std::vector<std::size_t> frames;
  std::size_t last = 0;
  for (std::size_t n = from; n < samples.size(); ++n) {
    if (std::abs(samples[n]) < Threshold) continue;
    if (frames.empty() || n - last > Quiet) frames.push_back(n);
    last = n;
  }
  return frames;
}

}  // namespace recording
