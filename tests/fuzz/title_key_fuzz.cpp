// TitleKey on arbitrary window titles, held to what defines the key: the run of characters
// right after the title's first "." up to the next "-" or the end; empty without a ".".
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "library/title_key.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string title(reinterpret_cast<const char*>(data), size);
  const std::string key = library::TitleKey(title);
  FUZZ_CHECK(key.find('-') == std::string::npos, "the key holds a '-'");
  const std::size_t dot = title.find('.');
  if (dot == std::string::npos) {
    FUZZ_CHECK(key.empty(), "a key from a title without '.'");
    return 0;
  }
  const std::size_t end = dot + 1 + key.size();
  FUZZ_CHECK(title.compare(dot + 1, key.size(), key) == 0, "the key is not what follows the '.'");
  FUZZ_CHECK(end == title.size() || title[end] == '-', "the key stops before the next '-'");
  return 0;
}
