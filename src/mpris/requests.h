// The player windows' messages as MPRIS requests, and the players' MPRIS answers as the window
// messages answer them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mpris {

enum class Request {
  Position,     // Position, in ms
  Length,       // the song's length from Metadata's mpris:length, in seconds
  PlayState,    // PlaybackStatus
  Jump,         // SetPosition on the current track
  Play,         // the current song from its start: SetPosition to 0, then Play
  PauseToggle,  // PlayPause
  Previous,
  Next,
  Forward,   // Seek 5 s
  Back,      // Seek -5 s
  OpenFile,  // Pause, OpenUri with the message's file, Pause: the file paused at its start
};

struct PlayerRequest {
  Request request = Request::Position;
  std::int64_t targetMs = 0;  // a jump's target

  bool operator==(const PlayerRequest&) const = default;
};

// How far Forward and Back seek, in µs.
constexpr std::int64_t StepUs = 5'000'000;

// The request a message to a player window makes; none for one the players do not know.
std::optional<PlayerRequest> requestOf(std::uint32_t message, std::uint32_t wParam,
                                       std::int32_t lParam);

// A Position in µs as the position query answers it: ms, toward zero, within 32 bits.
std::int32_t positionAnswer(std::int64_t positionUs);
// An mpris:length in µs as the length query answers it: seconds, to the nearest; 0 for none.
std::int32_t lengthAnswer(std::int64_t lengthUs);
// A PlaybackStatus as the play-state query answers it: 1 playing, 3 paused, 0 otherwise.
std::int32_t playStateAnswer(std::string_view playbackStatus);

// The current track's 1-based place in the player's track list; 1 when the list does not
// hold it (or the player has none).
int trackNumber(const std::vector<std::string>& tracks, std::string_view trackId);
// The song as a player window's title names it, in UTF-8: "<artist> – <title>" with an en dash
// between, or the title alone for a song without an artist. The song key ends at the title's
// first '-', so a '-' inside either becomes an en dash too (Windows-1252 has it): two songs of
// one artist get keys of their own, and the deck shows both names.
std::string songTitle(std::string_view utf8Artist, std::string_view utf8Title);
// A player window's title: "N. <title> - Winamp", in the console's 8-bit Windows-1252 (the
// title comes as UTF-8; characters the code page lacks become '?').
std::string windowTitle(int trackNumber, std::string_view utf8Title);

}  // namespace mpris
