// A player's properties as the studio keeps them.
#include "mpris/facts.h"

#include <sdbus-c++/sdbus-c++.h>

#include <cstdint>
#include <optional>

namespace mpris {
namespace {

// Copies what a player's property map holds into PlayerFacts, one interface at a time.
// takeProperties picks the reader by interface name, and the readers unpack each variant through
// valueOf, which checks the type before get, since get throws on a mismatch. A property missing
// from the map leaves its field as it was, so a signal with a single change can be merged into
// earlier facts. Metadata is the exception: it replaces the song's fields as a whole.
template <typename Value>
std::optional<Value> valueOf(const sdbus::Variant& variant) {
  if (!variant.containsValueOfType<Value>()) return std::nullopt;
  return variant.get<Value>();
}

// Players send lengths and positions as 64-bit integers, some unsigned or in 32 bits.
std::optional<std::int64_t> integerOf(const sdbus::Variant& variant) {
  // The type check is exact and converts nothing, so each integer width needs its own try.
  if (auto x = valueOf<std::int64_t>(variant)) return x;
  if (auto t = valueOf<std::uint64_t>(variant)) return static_cast<std::int64_t>(*t);
  if (auto i = valueOf<std::int32_t>(variant)) return *i;
  if (auto u = valueOf<std::uint32_t>(variant)) return *u;
  return std::nullopt;
}

// Track ids are object paths; a few players send them as strings.
std::optional<std::string> trackIdOf(const sdbus::Variant& variant) {
  if (auto path = valueOf<sdbus::ObjectPath>(variant)) return std::string(*path);
  return valueOf<std::string>(variant);
}

template <typename Value>
void take(const Properties& properties, const char* name, Value& into) {
  const auto it = properties.find(name);
  if (it == properties.end()) return;
  if (auto value = valueOf<Value>(it->second)) into = *value;
}

// xesam:artist is a list of names; a few players send one name as a string.
std::string artistOf(const sdbus::Variant& variant) {
  if (auto name = valueOf<std::string>(variant)) return *name;
  std::string joined;
  for (const std::string& name :
       valueOf<std::vector<std::string>>(variant).value_or(std::vector<std::string>{})) {
    // Skipped before the separator is added: "A", "" and "B" give "A, B".
    if (name.empty()) continue;
    if (!joined.empty()) joined += ", ";
    joined += name;
  }
  return joined;
}

void takeMetadata(PlayerFacts& facts, const Properties& metadata) {
  // Metadata describes one song completely. Without clearing, a new song that names no artist
  // would keep the previous one's.
  facts.artist.clear();
  facts.title.clear();
  facts.url.clear();
  facts.trackId.clear();
  facts.lengthUs = 0;
  take(metadata, "xesam:title", facts.title);
  take(metadata, "xesam:url", facts.url);
  if (const auto it = metadata.find("xesam:artist"); it != metadata.end())
    facts.artist = artistOf(it->second);
  if (const auto it = metadata.find("mpris:trackid"); it != metadata.end())
    facts.trackId = trackIdOf(it->second).value_or("");
  if (const auto it = metadata.find("mpris:length"); it != metadata.end())
    facts.lengthUs = integerOf(it->second).value_or(0);
}

void takePlayer(PlayerFacts& facts, const Properties& properties) {
  if (const auto it = properties.find("Metadata"); it != properties.end()) {
    // Metadata of another type leaves the previous song in place.
    if (auto metadata = valueOf<Properties>(it->second)) takeMetadata(facts, *metadata);
  }
  // An unreadable position keeps the last one, whereas an unreadable length becomes 0.
  if (const auto it = properties.find("Position"); it != properties.end())
    facts.positionUs = integerOf(it->second).value_or(facts.positionUs);
  take(properties, "PlaybackStatus", facts.playbackStatus);
  take(properties, "Rate", facts.rate);
  take(properties, "MinimumRate", facts.rates.minimum);
  take(properties, "MaximumRate", facts.rates.maximum);
  take(properties, "Volume", facts.volume);
}

void takeTrackList(PlayerFacts& facts, const Properties& properties) {
  const auto it = properties.find("Tracks");
  if (it == properties.end()) return;
  if (auto paths = valueOf<std::vector<sdbus::ObjectPath>>(it->second)) {
    // Replaces the whole list, so an empty one from the player empties it here too.
    facts.tracks.assign(paths->begin(), paths->end());
  }
}

}  // namespace

void takeProperties(PlayerFacts& facts, const std::string& interface,
                    const Properties& properties) {
  if (interface == PlayerInterface) {
    takePlayer(facts, properties);
  } else if (interface == RootInterface) {
    take(properties, "HasTrackList", facts.hasTrackList);
    take(properties, "Identity", facts.identity);
    // Tests the stored flag, so tracks are also dropped when this map lacks HasTrackList and the
    // flag was already false.
    if (!facts.hasTrackList) facts.tracks.clear();
  } else if (interface == TrackListInterface) {
    takeTrackList(facts, properties);
  }
}

}  // namespace mpris
