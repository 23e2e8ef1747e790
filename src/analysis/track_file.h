// A track file as the analysis opens it.
#pragma once

#include <optional>
#include <string>

namespace analysis {

// The system's reason when the file cannot be opened for reading or is no regular file; the
// decoder's own words for these are vague. Opened without waiting, so that a pipe with no writer
// does not hold it up.
std::optional<std::string> Unreadable(const std::string& path);

}  // namespace analysis
