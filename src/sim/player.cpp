// The simulated player's commands, requests and clock.
#include "sim/player.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "base/text_encoding.h"
#include "sim/trace.h"

namespace sim {
namespace {

constexpr long double StepMs = 5000;

// The clock moves a playing player on at the end of each song: a song without length would end
// again at once, for ever. The upper bound keeps positions in ms within 32 bits.
Playlist playable(Playlist playlist) {
  // song() indexes the list and the wrap-around divides by its size, so neither works on an empty
  // one.
  if (playlist.empty()) throw std::invalid_argument("a player needs a song in its playlist");
  for (const Song& song : playlist) {
    // The longest song gives 2,000,000 × 1000 = 2,000,000,000 ms, below the 32-bit limit of
    // 2,147,483,647.
    if (song.lengthSeconds < 1 || song.lengthSeconds > MaxSongSeconds) {
      throw std::invalid_argument("a player's songs last 1 to " + std::to_string(MaxSongSeconds) +
                                  " seconds");
    }
  }
  return playlist;
}

}  // namespace

Player::Player(int number, Playlist playlist, Trace& trace)
    : number_(number), playlist_(playable(std::move(playlist))), trace_(trace) {}

void Player::loadPlaylist(Playlist playlist) {
  // playable() throws before the assignment, which is what keeps the old playlist on a refusal.
  // The index is reset afterwards because the new list may be shorter.
  playlist_ = playable(std::move(playlist));
  songIndex_ = 0;
  stop();
}

std::int32_t Player::playFile(const std::string& utf8Song, std::uint32_t seconds) {
  // Lengths are limited rather than refused: 0 becomes 1 and 3,000,000 becomes 2,000,000, so
  // playable() has no length to reject.
  const int limited = static_cast<int>(std::clamp<std::uint32_t>(seconds, 1, MaxSongSeconds));
  // The title is held in Windows-1252, while the trace line below keeps the UTF-8 text as it was
  // sent.
  loadPlaylist({Song{base::windows1252FromUtf8(utf8Song), limited}});
  trace_.write({{"player", number_}, {"load", utf8Song}});
  return 1;
}

std::int32_t Player::receive(std::uint32_t message, std::uint32_t wParam, std::int32_t lParam) {
  if (message == player_message::Command) return command(wParam, lParam);
  if (message == player_message::User) return request(wParam, lParam);
  return 0;
}

std::int32_t Player::command(std::uint32_t id, std::int32_t lParam) {
  // Traced before the switch, so commands that are unknown or have no effect in the current state
  // appear too.
  trace_.write({{"player", number_}, {"command", id}, {"lparam", lParam}});
  switch (id) {
    case player_message::Play: play(); break;
    case player_message::PauseToggle: togglePause(); break;
    case player_message::Stop: stop(); break;
    case player_message::Previous: moveBy(-1); break;
    case player_message::Next: moveBy(1); break;
    case player_message::Forward: seek(positionMs_ + StepMs); break;
    case player_message::Back: seek(positionMs_ - StepMs); break;
    default: break;
  }
  return 0;
}

std::int32_t Player::request(std::uint32_t wParam, std::int32_t lParam) {
  if (lParam == player_message::Jump) {
    trace_.write({{"player", number_}, {"jump", wParam}});
    seek(static_cast<long double>(wParam));
    return 0;
  }
  std::int32_t answer = 0;
  if (lParam == player_message::PlayStateQuery) {
    answer = state_ == PlayState::Playing ? 1 : state_ == PlayState::Paused ? 3 : 0;
  } else if (lParam == player_message::TimeQuery) {
    answer = wParam == 1 ? song().lengthSeconds : wParam == 0 ? reportedPosition() : 0;
  }
  // Only queries depend on this setting; commands and jumps are traced regardless.
  if (trace_.queriesTraced()) {
    trace_.write({{"player", number_}, {"query", lParam}, {"wparam", wParam}, {"answer", answer}});
  }
  return answer;
}

void Player::advance(long double elapsedMs, long double rate) {
  // The hang runs out in plain elapsed time, whatever the rate, and before the state check so that
  // it also ends for a stopped or paused player.
  hangLeftMs_ = std::max<long double>(0, hangLeftMs_ - elapsedMs);
  if (state_ != PlayState::Playing) return;
  long double run = elapsedMs * rate;
  // Whatever runs past a song's end plays on in the next one.
  while (positionMs_ + run >= songLengthMs()) {
    run -= songLengthMs() - positionMs_;
    songIndex_ = (songIndex_ + 1) % static_cast<int>(playlist_.size());
    positionMs_ = 0;
  }
  // The card's rate is signed, so the run can be negative. Playing backwards stops at 0 and does
  // not enter the previous song: 2000 ms with a run of -3000 gives 0.
  positionMs_ = std::max<long double>(0, positionMs_ + run);
}

std::string Player::title() const {
  return std::to_string(songIndex_ + 1) + ". " + song().title + " - Winamp";
}

std::int32_t Player::reportedPosition() const {
  if (state_ == PlayState::Stopped) return -1;
  // Fractions are cut off, so 1999.7 reports 1999.
  return static_cast<std::int32_t>(positionMs_);
}

void Player::play() {
  state_ = PlayState::Playing;
  positionMs_ = 0;
}

void Player::stop() {
  state_ = PlayState::Stopped;
  positionMs_ = 0;
}

void Player::togglePause() {
  if (state_ == PlayState::Playing) {
    state_ = PlayState::Paused;
  } else if (state_ == PlayState::Paused) {
    state_ = PlayState::Playing;
  }
}

void Player::moveBy(int songs) {
  const int count = static_cast<int>(playlist_.size());
  // The remainder of a negative number is negative in C++, hence the added count: from song 0 of
  // 3, one back gives -1, then 2.
  songIndex_ = ((songIndex_ + songs) % count + count) % count;
  positionMs_ = 0;
  if (state_ == PlayState::Paused) state_ = PlayState::Playing;
}

void Player::seek(long double targetMs) {
  if (state_ == PlayState::Stopped) return;
  // The song's end itself is allowed. A playing player put there moves to the next song on the
  // next forward advance(); a paused one stays.
  positionMs_ = std::clamp<long double>(targetMs, 0, songLengthMs());
}

long double Player::songLengthMs() const {
  return static_cast<long double>(song().lengthSeconds) * 1000;
}

}  // namespace sim
