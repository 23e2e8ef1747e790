// A second set of tracks, made apart from made_tracks.h and never tuned on: other drum sounds
// and tunings, swing and humanised timing, 16th hats and hat rolls, two-step drum & bass,
// half-time dubstep, tresillo kicks, offbeat bass, a rumble, long drumless intros and breakdowns.
// Each track says its kind, the tempo it was made at and the range DJs count that kind in. One
// table for its generator (make_held_out_tracks.cpp) and its test.
#pragma once

#include <array>
#include <string_view>

namespace held_out {

// A bar's steps, one character each (16 to a bar of 4/4, 12 of 3/4): 'X' accented, 'x' played,
// 'o' soft, anything else rest.
struct Drums {
  std::string_view kick, snare, hat, openHat, bass;
};

struct Track {
  std::string_view file;  // also the test's name, with '.' as '_'
  std::string_view kind;
  double bpm;              // the tempo made, at the level counted
  double lowest, highest;  // the range DJs count this kind in
  Drums drums;
  double swing = 0;       // the share of a step the off 16ths come late
  double humanMs = 0;     // each hit early or late by up to this
  bool rolls = false;     // a hat roll in 32nds over the last beat of every second bar
  bool rumble = false;    // a low, long tail after each kick
  int introBars = 0;      // pads alone first
  int breakdownBars = 0;  // pads alone halfway through the drums
  double seconds = 36;
  int rate = 44100;
};

// clang-format off
constexpr std::array Tracks = {
    // file, kind, tempo, counted in; kick, snare, hats, open hats, bass; swing, humanised ms,
    // rolls, rumble, intro bars, breakdown bars, seconds, rate
    Track{"hiphop_86_hats16_rolls.wav", "hip-hop, 16th hats, rolls", 86, 80, 100,
          {"X......x..x.....", "....X.......X...", "xoxoxoxoxoxoxoxo", "", "x.........x....."},
          0, 6, true},
    Track{"hiphop_93_hats16_rolls.wav", "hip-hop, 16th hats, rolls", 93, 80, 100,
          {"X..x......x..x..", "....X.......X...", "xoxoxoxoxoxoxoxo", "", "x..x......x....."},
          0, 8, true, false, 0, 0, 36, 48000},
    Track{"boombap_84_swing.wav", "boom-bap, swung 8th hats", 84, 80, 100,
          {"X......x.xx.....", "....X.......X..o", "x.x.x.x.x.x.x.x.", "", "x......x.x......"},
          0.35, 10},
    Track{"boombap_90.wav", "boom-bap, 8th hats", 90, 80, 100,
          {"X.x.......x.....", "....X.......X...", "x.x.x.x.x.x.x.x.", "", "x.........x....."},
          0.15, 5},
    Track{"dnb_172_twostep.wav", "drum & bass, two-step, 8th hats", 172, 160, 180,
          {"X.........x.....", "....X.......X...", "..x...x...x...x.", "", "x.........x..x.."},
          0, 3},
    Track{"dnb_176_twostep_fast.wav", "drum & bass, two-step, 16th hats", 176, 160, 180,
          {"X.........x.....", "....X.......X...", "xoxoxoxoxoxoxoxo", "", "x.........x....."},
          0, 3, false, false, 8, 0},
    Track{"dnb_170_twostep_sparse.wav", "drum & bass, two-step, ride", 170, 160, 180,
          {"X.......x.x.....", "....X.......X...", "x...x...x...x...", "", "x..........x...."},
          0, 4, false, false, 0, 8},
    Track{"dubstep_140_halftime.wav", "dubstep, snare on 3", 140, 135, 145,
          {"X.........x.....", "........X.......", "xoxxxoxxxoxxxoxx", "", "x..x..x...x..x.."},
          0, 3},
    Track{"dubstep_140_twofour.wav", "dubstep, snare on 2 and 4", 140, 135, 145,
          {"X.....x.........", "....X.......X...", "x.x.x.x.x.x.x.x.", "", "x.....x...x....."},
          0, 3},
    Track{"reggaeton_92_tresillo.wav", "reggaeton, tresillo kick", 92, 80, 100,
          {"X..x..x.X..x..x.", "...x..x....x..x.", "x.x.x.x.x.x.x.x.", "", "x..x..x.x..x..x."},
          0, 4},
    Track{"dembow_98.wav", "dembow", 98, 80, 100,
          {"X...x...X...x...", "...x..x....x..x.", "x.x.x.x.x.x.x.x.", "", "x..x..x.x..x..x."},
          0, 4, false, false, 4, 0},
    Track{"ballad_70_hats16.wav", "ballad, 16th hats", 70, 65, 80,
          {"X.........x.....", "....X.......X...", "xoxoxoxoxoxoxoxo", "", "x.......x......."},
          0.1, 8},
    Track{"trance_138_offbass.wav", "trance, offbeat bass", 138, 118, 150,
          {"X...x...x...x...", "....x.......x...", "..x...x...x...x.", "", "..x...x...x...x."},
          0, 0, false, false, 8, 4, 45},
    Track{"house_124_openhats.wav", "house, open hats", 124, 118, 150,
          {"X...x...x...x...", "....x.......x...", "x.x.x.x.x.x.x.x.", "..x...x...x...x.",
           "..xx..xx..xx..x."},
          0.12, 4},
    Track{"techno_132_rumble.wav", "techno, rumble", 132, 118, 150,
          {"X...x...x...x...", "", "xoxoxoxoxoxoxoxo", "..x...x...x...x.", ""},
          0, 2, false, true, 0, 8, 40},
    Track{"waltz_84.wav", "waltz", 84, 84, 84,
          {"X...........", "....x...x...", "x.x.x.x.x.x.", "", "x...x...x..."},
          0.1, 8},
};
// clang-format on

}  // namespace held_out
