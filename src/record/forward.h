// The declaration of the song file's record for headers that only name it.
#pragma once

namespace library {

struct SongRecord;

}  // namespace library
