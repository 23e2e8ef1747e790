// The player windows' messages as MPRIS requests and the players' answers.
#include "mpris/requests.h"

#include <algorithm>
#include <limits>

#include "base/text_encoding.h"
#include "sim/player.h"

namespace mpris {
namespace {

constexpr std::int64_t UsPerMs = 1000;
constexpr std::int64_t UsPerSecond = 1'000'000;
constexpr std::string_view EnDash = "\u2013";

// The clamp comes before the cast, so a value outside the range answers the nearest limit instead
// of wrapping: 3,000,000,000 becomes 2,147,483,647.
std::int32_t within32Bits(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::optional<PlayerRequest> commandOf(std::uint32_t id) {
  using namespace sim::player_message;
  switch (id) {
    case Play: return PlayerRequest{Request::Play};
    case PauseToggle: return PlayerRequest{Request::PauseToggle};
    case Previous: return PlayerRequest{Request::Previous};
    case Next: return PlayerRequest{Request::Next};
    case Forward: return PlayerRequest{Request::Forward};
    case Back: return PlayerRequest{Request::Back};
    default: return std::nullopt;
  }
}

// Here lParam names the request and wParam carries its argument. A jump's target is read as
// signed: a wParam of 0xFFFFFFFF gives -1 ms.
std::optional<PlayerRequest> userRequestOf(std::uint32_t wParam, std::int32_t lParam) {
  using namespace sim::player_message;
  if (lParam == PlayStateQuery) return PlayerRequest{Request::PlayState};
  if (lParam == Jump) return PlayerRequest{Request::Jump, static_cast<std::int32_t>(wParam)};
  // Position and length share one lParam and differ in wParam alone; another wParam makes no
  // request, which PlayerWindows answers with 0 without calling the player.
  if (lParam == TimeQuery && wParam == 0) return PlayerRequest{Request::Position};
  if (lParam == TimeQuery && wParam == 1) return PlayerRequest{Request::Length};
  return std::nullopt;
}

}  // namespace

std::optional<PlayerRequest> requestOf(std::uint32_t message, std::uint32_t wParam,
                                       std::int32_t lParam) {
  if (message == sim::player_message::Command) return commandOf(wParam);
  if (message == sim::player_message::User) return userRequestOf(wParam, lParam);
  if (message == sim::player_message::CopyData && lParam == sim::player_message::PlayFile) {
    // The file is not part of the request: PlayerWindows takes it from the message's text.
    return PlayerRequest{Request::OpenFile};
  }
  return std::nullopt;
}

std::int32_t positionAnswer(std::int64_t positionUs) {
  return within32Bits(positionUs / UsPerMs);
}

std::int32_t lengthAnswer(std::int64_t lengthUs) {
  if (lengthUs <= 0) return 0;
  // Half a second is added before the truncating division: 2,500,000 µs gives 3, 2,499,999 µs
  // gives 2.
  return within32Bits((lengthUs + UsPerSecond / 2) / UsPerSecond);
}

std::int32_t playStateAnswer(std::string_view playbackStatus) {
  if (playbackStatus == "Playing") return 1;
  if (playbackStatus == "Paused") return 3;
  return 0;
}

int trackNumber(const std::vector<std::string>& tracks, std::string_view trackId) {
  const auto it = std::find(tracks.begin(), tracks.end(), trackId);
  return it == tracks.end() ? 1 : static_cast<int>(it - tracks.begin()) + 1;
}

std::string songTitle(std::string_view utf8Artist, std::string_view utf8Title) {
  std::string song;
  const auto append = [&song](std::string_view text) {
    for (const char c : text) {
      // The byte '-' never occurs inside a multi-byte UTF-8 character, so going byte by byte
      // splits none.
      if (c == '-') {
        song.append(EnDash);
      } else {
        song.push_back(c);
      }
    }
  };
  append(utf8Artist);
  // The separator goes through append as well, which turns its '-' into the en dash: "A-B" and "C"
  // give "A–B – C".
  if (!utf8Artist.empty()) append(" - ");
  append(utf8Title);
  return song;
}

std::string windowTitle(int number, std::string_view utf8Title) {
  // Only the title needs converting; the rest is ASCII, the same in both encodings.
  return std::to_string(number) + ". " + base::windows1252FromUtf8(utf8Title) + " - Winamp";
}

}  // namespace mpris
