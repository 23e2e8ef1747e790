// Song titles for the song-file benchmarks: random, unique, of the length a player's song key
// has, made from a fixed seed so that every run and every store gets the same ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "record/song_record.h"

namespace bench {

// `count` different titles of 10 to 40 characters in random order, blanks at both ends as a
// song key has them: " Midnight Velvet Groove (Club Mix) ".
std::vector<std::string> uniqueTitles(std::size_t count, std::uint64_t seed);

// The record a store keeps for a title: a song of four minutes at 128 BPM, cued at 1.5 s.
library::SongRecord songRecord(const std::string& title);

}  // namespace bench
