// The folder the index lives in, made and checked before a file in it is trusted.
#pragma once

#include <string>

namespace music_library {

// Makes `folder` (0700, with its missing parents) and checks it with posix::checkOwnFolder: a
// folder itself, not a symbolic link, owned by the user, writable by no one else. Throws
// base::IoError saying what is wrong.
void MakePrivateFolder(const std::string& folder);

}  // namespace music_library
