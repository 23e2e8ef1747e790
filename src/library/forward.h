// The declaration of the song file for headers that only name it.
#pragma once

namespace library {

class SongFile;

}  // namespace library
