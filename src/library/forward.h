// Declarations of the song file and its record, for headers that name them by reference or pointer only.
#pragma once

namespace library {

class SongFile;
struct SongRecord;

}  // namespace library
