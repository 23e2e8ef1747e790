// The tracks the test set's generator makes and what each holds: its kind of music, the tempo
// it was made at, the tempo a DJ counts for it, how it is dressed (sample rate, channels,
// format, intro, density). One table for the generator, the tests and the benchmark.
#pragma once

#include <array>
#include <cmath>
#include <numbers>
#include <string_view>
#include <vector>

namespace made_tracks {

// What a track's bars play; each has its own drum pattern.
enum class Style {
  House,
  Techno,
  Trance,
  DrumAndBass,
  BoomBap,
  Dembow,
  Dubstep,
  Ballad,
  Waltz,
  Noise,
  Silence,
  Tones,
  Speech,
};

enum class Format { Wav, Flac, Ogg, Mp3 };

// The drum sounds: a punchy kick and short hats, an 808's long low kick with soft hats, or a
// clicky kick with bright, long hats.
enum class Kit { Standard, Boom, Click };

struct Track {
  std::string_view file;  // also the test's name, with '.' as '_'
  Style style;
  double bpm;         // the tempo of the beat counted; 0 for no beat
  double secondBpm;   // the tempo after `changeBar` bars; 0 for none
  int changeBar;      //
  double driftShare;  // the tempo swings by this share each way, slowly; 0 for none
  int introBars;      // bars of pads and arpeggio without drums first
  bool dense;         // a full mix: bass, pads, ride, percussion, noise on top of the drums
  int rate;           // Hz
  int channels;       //
  Format format;      //
  double gainDb;      // the whole mix's level
  double seconds;     //
  Kit kit = Kit::Standard;
};

// Tracks with no beat have bpm 0.
constexpr std::array Tracks = {
    Track{"house_124.flac", Style::House, 124, 0, 0, 0, 0, false, 44100, 2, Format::Flac, -3, 40},
    Track{"house_122_intro16.mp3", Style::House, 122, 0, 0, 0, 16, false, 44100, 2, Format::Mp3, -3,
          60},
    Track{"house_120_intro8.wav", Style::House, 120, 0, 0, 0, 8, false, 44100, 2, Format::Wav, -3,
          45},
    Track{"techno_120_intro40.ogg", Style::Techno, 120, 0, 0, 0, 40, false, 44100, 2, Format::Ogg,
          -3, 110},
    Track{"techno_132_dense.wav", Style::Techno, 132, 0, 0, 0, 0, true, 44100, 2, Format::Wav, 0,
          40},
    Track{"techno_132_dense_48k.flac", Style::Techno, 132, 0, 0, 0, 0, true, 48000, 2, Format::Flac,
          0, 40},
    Track{"techno_128_quiet.ogg", Style::Techno, 128, 0, 0, 0, 0, false, 44100, 2, Format::Ogg, -24,
          40},
    Track{"trance_138.mp3", Style::Trance, 138, 0, 0, 0, 4, true, 44100, 2, Format::Mp3, -2, 45},
    Track{"trance_150.wav", Style::Trance, 150, 0, 0, 0, 0, false, 44100, 2, Format::Wav, -3, 40},
    Track{"dnb_172.flac", Style::DrumAndBass, 172, 0, 0, 0, 0, false, 44100, 2, Format::Flac, -3,
          40},
    Track{"dnb_176_dense.mp3", Style::DrumAndBass, 176, 0, 0, 0, 0, true, 44100, 2, Format::Mp3, -2,
          40},
    Track{"hiphop_84.wav", Style::BoomBap, 84, 0, 0, 0, 0, false, 44100, 2, Format::Wav, -3, 45},
    Track{"hiphop_92_dense.ogg", Style::BoomBap, 92, 0, 0, 0, 0, true, 44100, 2, Format::Ogg, -3,
          45},
    Track{"dembow_96.mp3", Style::Dembow, 96, 0, 0, 0, 0, false, 44100, 2, Format::Mp3, -3, 45},
    Track{"reggaeton_90.flac", Style::Dembow, 90, 0, 0, 0, 0, true, 48000, 2, Format::Flac, -3, 45},
    Track{"dubstep_140.wav", Style::Dubstep, 140, 0, 0, 0, 0, false, 44100, 2, Format::Wav, -3, 40},
    Track{"ballad_72.flac", Style::Ballad, 72, 0, 0, 0, 0, false, 44100, 2, Format::Flac, -6, 60},
    Track{"waltz_90.ogg", Style::Waltz, 90, 0, 0, 0, 0, false, 44100, 2, Format::Ogg, -6, 45},
    Track{"lofi_120_8k.mp3", Style::House, 120, 0, 0, 0, 0, false, 8000, 1, Format::Mp3, -3, 45},
    Track{"change_126_128.flac", Style::Techno, 126, 128, 32, 0, 0, false, 44100, 2, Format::Flac,
          -3, 120},
    Track{"drift_125.wav", Style::House, 125, 0, 0, 0.003, 0, false, 44100, 2, Format::Wav, -3, 60},
    // One techno track at every sample rate.
    Track{"rates_130_8k.wav", Style::Techno, 130, 0, 0, 0, 0, false, 8000, 1, Format::Wav, -3, 40},
    Track{"rates_130_22k.wav", Style::Techno, 130, 0, 0, 0, 0, false, 22050, 2, Format::Wav, -3,
          40},
    Track{"rates_130_32k.wav", Style::Techno, 130, 0, 0, 0, 0, false, 32000, 2, Format::Wav, -3,
          40},
    Track{"rates_130_44k.wav", Style::Techno, 130, 0, 0, 0, 0, false, 44100, 2, Format::Wav, -3,
          40},
    Track{"rates_130_48k.wav", Style::Techno, 130, 0, 0, 0, 0, false, 48000, 2, Format::Wav, -3,
          40},
    Track{"rates_130_96k.flac", Style::Techno, 130, 0, 0, 0, 0, false, 96000, 2, Format::Flac, -3,
          40},
    // Other drum sounds.
    Track{"hiphop_88_808.flac", Style::BoomBap, 88, 0, 0, 0, 0, false, 44100, 2, Format::Flac, -3,
          45, Kit::Boom},
    Track{"techno_140_click.mp3", Style::Techno, 140, 0, 0, 0, 0, true, 44100, 2, Format::Mp3, -1,
          40, Kit::Click},
    Track{"dnb_174_808.ogg", Style::DrumAndBass, 174, 0, 0, 0, 8, false, 48000, 2, Format::Ogg, -3,
          45, Kit::Boom},
    Track{"house_126_click.wav", Style::House, 126, 0, 0, 0, 0, false, 32000, 1, Format::Wav, -9,
          40, Kit::Click},
    Track{"noise.wav", Style::Noise, 0, 0, 0, 0, 0, false, 44100, 2, Format::Wav, -6, 20},
    Track{"silence.flac", Style::Silence, 0, 0, 0, 0, 0, false, 44100, 2, Format::Flac, 0, 20},
    Track{"tones.ogg", Style::Tones, 0, 0, 0, 0, 0, false, 44100, 2, Format::Ogg, -6, 20},
    Track{"speech.mp3", Style::Speech, 0, 0, 0, 0, 0, false, 44100, 1, Format::Mp3, -6, 30},
};

// The times of the track's beats in seconds: a steady tempo, a change after `changeBar` bars, a
// slow drift either way; a little past the track's end.
inline std::vector<double> BeatTimes(const Track& track, int beatsPerBar) {
  std::vector<double> beats;
  double t = 0.05;
  for (int beat = 0; t < track.seconds + 2; ++beat) {
    beats.push_back(t);
    double bpm = track.bpm;
    if (track.secondBpm > 0 && beat >= track.changeBar * beatsPerBar) bpm = track.secondBpm;
    bpm *= 1 + track.driftShare * std::sin(2 * std::numbers::pi * t / 37);
    t += 60 / bpm;
  }
  return beats;
}

// A drifting track's mean tempo over its beats; the tempo for any other.
inline double MeanBpm(const Track& track) {
  std::vector<double> beats = BeatTimes(track, 4);
  while (beats.back() > track.seconds) beats.pop_back();
  return 60 * static_cast<double>(beats.size() - 1) / (beats.back() - beats.front());
}

}  // namespace made_tracks
