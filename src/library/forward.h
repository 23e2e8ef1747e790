// Declarations of the song file and its record for headers that only name them.
#pragma once

namespace library {

class SongFile;
struct SongRecord;

}  // namespace library
