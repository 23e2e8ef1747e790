// The mixer's arithmetic: the fader tracks, the levels they give, the crossfader's scaling and
// the channel word that carries a deck's level to the card. Pure functions, no controls.
#pragma once

#include <cstdint>

namespace mixer {

// The vertical faders: a knob's Top runs from TrackTop (loudest) to TrackBottom (silent); the
// travel k = TrackBottom - Top (0 to 118) is what every level is made of.
constexpr int TrackTop = 67;
constexpr int TrackBottom = 185;
constexpr int Travel = TrackBottom - TrackTop;

// The crossfader's Left: deck 1 alone at the left end, deck 2 alone at the right end, both at
// their full volume in the centre. A centred knob is held 8 pixels in (it is 17 wide).
constexpr int CrossfadeLeftEnd = 226;
constexpr int CrossfadeRightEnd = 348;
constexpr int CrossfadeCentre = 287;
constexpr int CrossfadeCentreAnchor = 8;

// A deck's volume and level run from 0 to MaxVolume.
constexpr int MaxVolume = 64;

// n / d rounded to the nearest integer, ties to the even one; n >= 0, d > 0.
constexpr int roundedQuotient(int n, int d) {
  const int quotient = n / d;
  const int twiceRest = 2 * (n % d);
  const bool up = twiceRest > d || (twiceRest == d && quotient % 2 != 0);
  return up ? quotient + 1 : quotient;
}

// The master volume in the card's steps for travel k: -92 to 14.
constexpr int masterLevel(int k) {
  return roundedQuotient(k * 106, Travel) - 92;
}
// The monitor volume in the card's steps for travel k: -86 to 20.
constexpr int monitorLevel(int k) {
  return roundedQuotient(k * 106, Travel) - 86;
}
// A deck's volume for travel k: 0 to 64.
constexpr int deckVolume(int k) {
  return roundedQuotient(k * MaxVolume, Travel);
}
// A deck volume as the per cent its label shows: 0 to 100.
constexpr int volumePercent(int volume) {
  return roundedQuotient(volume * 100, MaxVolume);
}

// Both decks' levels after the crossfader.
struct CrossfadeLevels {
  int level1 = 0;
  int level2 = 0;
  bool operator==(const CrossfadeLevels&) const = default;
};

// The levels at crossfader position x (226 to 348) for the deck volumes vol1 and vol2: each
// deck keeps its volume on its own half and fades linearly to 0 over the other half.
constexpr CrossfadeLevels crossfadeLevels(int x, int vol1, int vol2) {
  CrossfadeLevels levels{vol1, vol2};
  constexpr int half = CrossfadeCentre - CrossfadeLeftEnd;
  if (x >= CrossfadeCentre) levels.level1 = roundedQuotient((CrossfadeRightEnd - x) * vol1, half);
  if (x <= CrossfadeCentre) levels.level2 = roundedQuotient((x - CrossfadeLeftEnd) * vol2, half);
  return levels;
}

// The word sent on channel parameter 0 for a deck at `level` (0 to 64, at most its volume)
// with `volume` (0 to 64) and its monitor switch. Monitoring off: level x 131072 + 0x4080.
// Monitoring on: volume x 131072 + 0x4000 + the level's share of the volume scaled to 0..64.
// A volume of 0 counts as 1, in the word and in the share.
constexpr std::uint32_t ChannelWordFor(int level, int volume, bool monitorOn) {
  constexpr std::uint32_t volumeUnit = 131072;  // bits 17-23
  constexpr std::uint32_t marker = 0x4000;      // bit 14
  constexpr std::uint32_t unmonitored = 0x80;   // bits 0-7 with monitoring off
  if (!monitorOn) return static_cast<std::uint32_t>(level) * volumeUnit + marker + unmonitored;
  const int counted = volume == 0 ? 1 : volume;
  return static_cast<std::uint32_t>(counted) * volumeUnit + marker +
         static_cast<std::uint32_t>(roundedQuotient(level * MaxVolume, counted));
}

}  // namespace mixer
