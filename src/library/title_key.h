// The song key of a player's window title: the text under which a song is stored and shown.
#pragma once

#include <string>
#include <string_view>

namespace library {

// The run of characters after the title's first "." up to the next "-" (or the end), kept
// exactly as it stands; empty when the title has no ".".
std::string TitleKey(std::string_view windowTitle);

}  // namespace library
