// What a player has told of itself over the bus: its properties as the studio keeps them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "mpris/mix.h"

namespace sdbus {
class Variant;
}  // namespace sdbus

namespace mpris {

// The interfaces of a player's object /org/mpris/MediaPlayer2.
constexpr const char* RootInterface = "org.mpris.MediaPlayer2";
constexpr const char* PlayerInterface = "org.mpris.MediaPlayer2.Player";
constexpr const char* TrackListInterface = "org.mpris.MediaPlayer2.TrackList";

using Properties = std::map<std::string, sdbus::Variant>;

struct PlayerFacts {
  // From Metadata: xesam:artist (its names joined by ", ") and xesam:title (UTF-8), xesam:url,
  // mpris:trackid, mpris:length in µs.
  std::string artist;
  std::string title;
  std::string url;
  std::string trackId;
  std::int64_t lengthUs = 0;
  std::string playbackStatus;
  std::int64_t positionUs = 0;
  double rate = 1;
  RateRange rates;
  double volume = 1;
  bool hasTrackList = false;
  std::string identity;  // Identity, the player's own name for itself: "VLC media player"
  // Once all its Player properties were read: a player without Rate properties has none.
  bool playerRead = false;
  // Whether the player has answered the question for its root interface's properties (its
  // Identity among them), whatever the answer.
  bool rootAnswered = false;
  std::vector<std::string> tracks;  // the track list's ids, in its order
};

// Takes in the properties of one interface (a GetAll's answer, a Get's, or what a
// PropertiesChanged signal carries). Properties of a type other than MPRIS gives them, and
// others not kept, are passed over.
void takeProperties(PlayerFacts& facts, const std::string& interface, const Properties& properties);

}  // namespace mpris
