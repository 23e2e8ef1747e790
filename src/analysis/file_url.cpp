// Local file URLs.
#include "analysis/file_url.h"

namespace analysis {
namespace {

// Turns a file URL into a local path by stripping the scheme and an optional "localhost",
// requiring a leading slash, and decoding the percent escapes of the rest.
constexpr std::string_view Scheme = "file://";
constexpr std::string_view LocalHost = "localhost";

std::optional<int> hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

std::optional<std::string> decoded(std::string_view escaped) {
  std::string text;
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    if (escaped[i] == '\0') return std::nullopt;
    if (escaped[i] != '%') {
      text += escaped[i];
      continue;
    }
    // Both digits must exist: a text ending in "%4" has its last index at i + 1 and is refused.
    if (i + 2 >= escaped.size()) return std::nullopt;
    const auto high = hexDigit(escaped[i + 1]);
    const auto low = hexDigit(escaped[i + 2]);
    if (!high || !low) return std::nullopt;
    // For "%20" this is 2 * 16 + 0 = 32, a space.
    const char byte = static_cast<char>(*high * 16 + *low);
    if (byte == '\0') return std::nullopt;
    text += byte;
    i += 2;
  }
  return text;
}

}  // namespace

std::optional<std::string> LocalPath(std::string_view url) {
  if (!url.starts_with(Scheme)) return std::nullopt;
  url.remove_prefix(Scheme.size());
  if (url.starts_with(LocalHost)) url.remove_prefix(LocalHost.size());
  // Refuses other hosts, and also names that merely begin with "localhost": "localhostx/a" leaves
  // "x/a".
  if (!url.starts_with('/')) return std::nullopt;
  return decoded(url);
}

}  // namespace analysis
