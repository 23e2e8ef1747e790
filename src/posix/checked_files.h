// The program's own files on Linux by name alone, for code that holds no file system: the
// checked whole-file read and write every file goes through, and the check of a folder that
// keeps files of the user's own (a database's, which opens its files itself).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace posix {

// library::readWholeFile on the system's files: a regular file of at most `maxBytes`, opened
// once without waiting, or base::IoError naming it as `role` ("the tempo cache").
std::string readWholeFile(const std::string& path, std::uint64_t maxBytes, std::string_view role);

// library::replaceWholeFile on the system's files: the new contents beside the file, renamed
// over it in one step (over a link's target where it lies); base::IoError when that fails.
void replaceWholeFile(const std::string& path, const std::string& text);

// Raises base::IoError, naming `folder` and `role` ("the music library"), unless the folder
// itself (not a link to one) is a folder owned by this process's user that neither its group
// nor others may write: only then can no other user put a file or a link in the place of one
// kept there. A database kept there is then opened without following links
// (SQLITE_OPEN_NOFOLLOW).
void checkOwnFolder(const std::string& folder, std::string_view role);

}  // namespace posix
