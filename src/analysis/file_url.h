// A track's address as a player gives it (xesam:url) and the local file it names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace analysis {

// The path of a file:// URL on this machine (no host, or "localhost"), percent escapes
// decoded; none for any other URL, a malformed escape or a NUL, raw or escaped.
std::optional<std::string> LocalPath(std::string_view url);

}  // namespace analysis
