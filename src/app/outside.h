// The console's links to the outside world, handed down from the host that runs it.
#pragma once

#include <functional>
#include <string>

#include "platform/forward.h"

namespace app {

// Every reference outlives the console.
struct Outside {
  platform::WindowSystem& windows;   // where the players live
  platform::DriverSystem& driver;    // the card's driver and its 16-bit memory
  platform::FileSystem& files;       // the song file, in the current working directory
  platform::Shell& shell;            // the about box's links
  platform::LocalClock& localClock;  // the tap tempo's time of day
  platform::Locale& locale;          // the decimal separator of every number text
  // The tempo of a track from its file (real players on Linux); none: never detected.
  platform::TrackTempo* trackTempo = nullptr;
  // Told once of each file the song file passes over (another user's journal); none: untold.
  std::function<void(const std::string&)> fileNotice = {};
};

}  // namespace app
