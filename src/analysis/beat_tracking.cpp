// The beats of a track file, with libsndfile and aubio.
#include "analysis/beat_tracking.h"

#include <aubio/aubio.h>
#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

namespace analysis {
namespace {

// aubio's tempo tracker and onset detector over windows of 256 samples stepped by 64 (5.8 ms),
// on the track brought to one rate, whatever the file's: the same music at any sample rate is
// then the same input to the tracker, and the onsets of drums lie well below 5.5 kHz.
constexpr int AnalysisRate = 11025;
constexpr uint_t WindowSize = 256;
constexpr uint_t HopSize = 64;
// Frames decoded at a time.
constexpr sf_count_t Block = 4096;
// No music comes at a rate below this. Each sample of a file at a few hertz (a broken header's)
// would become thousands of the tracker's, and a small file cost as much as days of audio.
constexpr int LowestRate = 4000;
// aubio leaves out the beats of hops it takes for silence; the drums of a track may have true
// silence between them, and the onsets decide what is heard.
constexpr smpl_t NoSilence = -200;
// A beat takes the time of the onset within this of it, and without one it is no beat: the
// tracker's beats keep to its own period between its corrections, the onsets to the track's.
constexpr double SnapS = 0.15;

// One-pole filters at the analysis rate, two in a row for each edge of a band.
class OnePole {
 public:
  explicit OnePole(double hz)
      : share_(static_cast<float>(1 - std::exp(-2 * std::numbers::pi * hz / AnalysisRate))) {}
  float low(float x) { return y_ += share_ * (x - y_); }
  float high(float x) { return x - low(x); }

 private:
  float share_;
  float y_ = 0;
};

// The rise of each band's level from hop to hop (Accents): the kick's, the snare's, the hats'.
// A level is taken over the last few hops, longer than a kick's low cycle.
class BandRises {
 public:
  std::array<float, 3> of(const fvec_t& hop) {
    std::array<float, 3> energy{};
    for (uint_t i = 0; i < hop.length; ++i) {
      const float x = hop.data[i];
      const float low = lowPass_[1].low(lowPass_[0].low(x));
      const float mid = midTop_[1].low(midTop_[0].low(midFloor_[1].high(midFloor_[0].high(x))));
      const float high = highPass_[1].high(highPass_[0].high(x));
      energy[Accents::Low] += low * low;
      energy[Accents::Mid] += mid * mid;
      energy[Accents::High] += high * high;
    }
    std::array<float, 3> rises{};
    for (std::size_t band = 0; band < 3; ++band) {
      auto& window = windows_[band];
      window[next_] = energy[band];
      float sum = 0;
      for (const float e : window) sum += e;
      const float level = std::sqrt(sum / static_cast<float>(hop.length * window.size()));
      rises[band] = std::max(0.0F, level - last_[band]);
      last_[band] = level;
    }
    next_ = (next_ + 1) % LevelHops;
    return rises;
  }

 private:
  static constexpr std::size_t LevelHops = 3;
  std::array<OnePole, 2> lowPass_{OnePole(120), OnePole(120)};
  std::array<OnePole, 2> midFloor_{OnePole(150), OnePole(150)};
  std::array<OnePole, 2> midTop_{OnePole(1500), OnePole(1500)};
  std::array<OnePole, 2> highPass_{OnePole(3000), OnePole(3000)};
  std::array<std::array<float, LevelHops>, 3> windows_{};
  std::array<float, 3> last_{};
  std::size_t next_ = 0;
};

struct SoundFileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};
struct TempoDeleter {
  void operator()(aubio_tempo_t* tempo) const { del_aubio_tempo(tempo); }
};
struct OnsetDeleter {
  void operator()(aubio_onset_t* onset) const { del_aubio_onset(onset); }
};
struct VectorDeleter {
  void operator()(fvec_t* vector) const { del_fvec(vector); }
};
using SoundFile = std::unique_ptr<SNDFILE, SoundFileCloser>;
using Tempo = std::unique_ptr<aubio_tempo_t, TempoDeleter>;
using Onset = std::unique_ptr<aubio_onset_t, OnsetDeleter>;
using Vector = std::unique_ptr<fvec_t, VectorDeleter>;

SoundFile opened(const std::string& path, SF_INFO& info) {
  SoundFile file(sf_open(path.c_str(), SFM_READ, &info));
  if (!file) throw AnalysisError("not a sound file the decoder knows");
  if (info.channels <= 0 || info.samplerate <= 0) throw AnalysisError("no audio in the file");
  if (info.samplerate < LowestRate) {
    throw AnalysisError("a sample rate of " + std::to_string(info.samplerate) +
                        " Hz is too low for music");
  }
  return file;
}

// The onset nearest each beat, for the beats that have one within SnapS.
std::vector<double> snapped(const std::vector<double>& beats, const std::vector<double>& onsets) {
  std::vector<double> times;
  for (const double beat : beats) {
    const auto after = std::lower_bound(onsets.begin(), onsets.end(), beat);
    double nearest = SnapS * 2;
    if (after != onsets.end()) nearest = *after;
    if (after != onsets.begin() && beat - *std::prev(after) < std::abs(nearest - beat))
      nearest = *std::prev(after);
    if (std::abs(nearest - beat) <= SnapS && (times.empty() || nearest > times.back()))
      times.push_back(nearest);
  }
  return times;
}

// The tracker's beats and the detector's onsets, in seconds; each output holds the event's
// place within the hop, 0 for one at its start as for none, so an event is a new last one.
class Tracker {
 public:
  explicit Tracker(uint_t rate)
      : tempo_(new_aubio_tempo("default", WindowSize, HopSize, rate)),
        onset_(new_aubio_onset("default", WindowSize, HopSize, rate)),
        hop_(new_fvec(HopSize)),
        out_(new_fvec(1)) {
    if (!tempo_ || !onset_ || !hop_ || !out_)
      throw AnalysisError("the beat tracker cannot take the file's sample rate");
    aubio_tempo_set_silence(tempo_.get(), NoSilence);
    lastBeat_ = aubio_tempo_get_last(tempo_.get());
    lastOnset_ = aubio_onset_get_last(onset_.get());
  }

  fvec_t& hop() { return *hop_; }

  void track() {
    aubio_tempo_do(tempo_.get(), hop_.get(), out_.get());
    if (const uint_t last = aubio_tempo_get_last(tempo_.get()); last != lastBeat_) {
      beats_.push_back(aubio_tempo_get_last_s(tempo_.get()));
      lastBeat_ = last;
    }
    rises_.push_back(bands_.of(*hop_));
    aubio_onset_do(onset_.get(), hop_.get(), out_.get());
    if (const uint_t last = aubio_onset_get_last(onset_.get()); last != lastOnset_) {
      onsets_.push_back(aubio_onset_get_last_s(onset_.get()));
      lastOnset_ = last;
    }
  }

  TrackEvents events() const {
    return {
        snapped(beats_, onsets_), onsets_, {static_cast<double>(HopSize) / AnalysisRate, rises_}};
  }

 private:
  Tempo tempo_;
  Onset onset_;
  Vector hop_;
  Vector out_;
  uint_t lastBeat_ = 0;
  uint_t lastOnset_ = 0;
  std::vector<double> beats_;
  std::vector<double> onsets_;
  BandRises bands_;
  std::vector<std::array<float, 3>> rises_;
};

// The track's frames as hops for the tracker: their channels' mean, brought to AnalysisRate by
// the mean of the frames that fall in each analysis sample (the last one held when going up).
class RateChange {
 public:
  RateChange(int fileRate, Tracker& tracker)
      : step_(static_cast<double>(AnalysisRate) / fileRate), tracker_(tracker) {}

  void take(const std::vector<float>& frames, sf_count_t got, std::size_t channels) {
    const float share = 1.0F / static_cast<float>(channels);
    for (std::size_t frame = 0; frame < static_cast<std::size_t>(got); ++frame) {
      float mono = 0;
      for (std::size_t c = 0; c < channels; ++c) mono += frames[frame * channels + c];
      sum_ += mono * share;
      ++count_;
      position_ += step_;
      for (; position_ >= 1; position_ -= 1) {
        if (count_ > 0) last_ = sum_ / static_cast<float>(count_);
        sum_ = 0;
        count_ = 0;
        emit(last_);
      }
    }
  }

 private:
  void emit(float sample) {
    fvec_t& hop = tracker_.hop();
    hop.data[filled_++] = sample;
    if (filled_ < hop.length) return;
    tracker_.track();
    filled_ = 0;
  }

  double step_;
  Tracker& tracker_;
  double position_ = 0;
  float sum_ = 0;
  int count_ = 0;
  float last_ = 0;
  uint_t filled_ = 0;
};

}  // namespace

TrackEvents TrackBeats(const std::string& path) {
  SF_INFO info{};
  const SoundFile file = opened(path, info);
  Tracker tracker(AnalysisRate);
  RateChange rateChange(info.samplerate, tracker);
  const auto channels = static_cast<std::size_t>(info.channels);
  std::vector<float> frames(static_cast<std::size_t>(Block) * channels);
  for (sf_count_t got; (got = sf_readf_float(file.get(), frames.data(), Block)) > 0;)
    rateChange.take(frames, got, channels);
  if (sf_error(file.get()) != SF_ERR_NO_ERROR)
    throw AnalysisError(std::string("cannot be decoded: ") + sf_strerror(file.get()));
  return tracker.events();
}

std::optional<double> TrackSeconds(const std::string& path) {
  SF_INFO info{};
  const SoundFile file(sf_open(path.c_str(), SFM_READ, &info));
  if (!file || info.samplerate <= 0 || info.frames <= 0 || info.frames == SF_COUNT_MAX)
    return std::nullopt;
  return static_cast<double>(info.frames) / info.samplerate;
}

}  // namespace analysis
