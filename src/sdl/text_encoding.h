// Texts between the console's 8-bit Windows-1252 and SDL's UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace sdl {

// Each character the code page has becomes its byte; others (and broken UTF-8) become '?'.
std::string windows1252FromUtf8(std::string_view utf8);
// The five bytes the code page leaves undefined become the control characters of the same
// number, as Windows converts them, so a text goes there and back unchanged.
std::string utf8FromWindows1252(std::string_view text);

}  // namespace sdl
