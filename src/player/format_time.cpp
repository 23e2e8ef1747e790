// The console's time texts.
#include "player/format_time.h"

#include <cstdlib>

namespace player {
namespace {

constexpr std::int32_t MsPerMinute = 60000;
constexpr std::int32_t MsPerSecond = 1000;

// The rest of the minute as seconds with two decimals, its sign dropped: the hundredths are
// rounded half away from zero on the exact millisecond count.
std::string hundredthsText(std::int32_t restMs, char decimalSeparator) {
  const std::int32_t hundredths = (std::abs(restMs) + 5) / 10;
  const std::int32_t fraction = hundredths % 100;
  std::string text = std::to_string(hundredths / 100);
  text += decimalSeparator;
  text += static_cast<char>('0' + fraction / 10);
  text += static_cast<char>('0' + fraction % 10);
  return text.size() == 4 ? "0" + text : text;
}

std::string wholeSecondsText(std::int32_t restMs) {
  const std::string text = std::to_string(restMs / MsPerSecond);
  return text.size() == 1 ? "0" + text : text;
}

}  // namespace

std::string FormatTime(std::int32_t ms, bool hundredths, char decimalSeparator) {
  const std::int32_t minutes = ms / MsPerMinute;
  const std::int32_t rest = ms - minutes * MsPerMinute;
  const std::string seconds =
      hundredths ? hundredthsText(rest, decimalSeparator) : wholeSecondsText(rest);
  return std::to_string(minutes) + ":" + seconds;
}

}  // namespace player
