// The console's time texts: m:ss,hh (hundredths) and m:ss (whole seconds).
#pragma once

#include <cstdint>
#include <string>

namespace player {

// `ms` as minutes (not widened, truncated toward zero), ":" and the rest of the minute: with
// hundredths rounded half away from zero and `decimalSeparator` ("0:05,30"; a negative rest
// shows without its sign, and rounding never carries into the minutes: "0:60,00"), or in whole
// seconds truncated toward zero ("0:05", "0:-1").
std::string FormatTime(std::int32_t ms, bool hundredths, char decimalSeparator);

}  // namespace player
