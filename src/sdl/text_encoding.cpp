// UTF-8 to Windows-1252 for what SDL gives.
#include "sdl/text_encoding.h"

namespace sdl {

std::string windows1252FromUtf8(std::string_view utf8) {
  std::string out;
  for (std::size_t at = 0; at < utf8.size();) {
    const auto c = base::nextUtf8(utf8, at);
    out += c ? base::windows1252Of(*c).value_or('?') : '?';
  }
  return out;
}

}  // namespace sdl
