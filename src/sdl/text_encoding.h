// Texts between the console's 8-bit Windows-1252 and SDL's UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "base/text_encoding.h"

namespace sdl {

// Each character the code page has becomes its byte; others (and broken UTF-8) become '?'.
std::string windows1252FromUtf8(std::string_view utf8);
using base::utf8FromWindows1252;

}  // namespace sdl
