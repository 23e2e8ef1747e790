// A simulated media player: a playlist, a play state and a position, commanded by window messages.
#pragma once

#include <cstdint>
#include <string>

#include "sim/playlist.h"

namespace sim {

class Trace;

// The window class every player window has.
constexpr const char* PlayerClassName = "Winamp v1.x";

// The player messages: WM_COMMAND with a command in wParam, WM_USER with a request in lParam.
namespace player_message {
constexpr std::uint32_t Command = 273;
constexpr std::uint32_t User = 1024;

constexpr std::uint32_t Previous = 40044;
constexpr std::uint32_t Play = 40045;
constexpr std::uint32_t PauseToggle = 40046;
constexpr std::uint32_t Stop = 40047;
constexpr std::uint32_t Next = 40048;
constexpr std::uint32_t Forward = 40060;
constexpr std::uint32_t Back = 40061;

constexpr std::int32_t PlayStateQuery = 104;  // 1 playing, 3 paused, 0 stopped
constexpr std::int32_t TimeQuery = 105;  // wParam 0: position in ms (-1 stopped); 1: length in s
constexpr std::int32_t Jump = 106;       // wParam: target in ms

// WM_COPYDATA with the play-file selector: the player takes the message's file as its one song,
// paused at its start; 1 when it did, 0 when it refused.
constexpr std::uint32_t CopyData = 74;
constexpr std::int32_t PlayFile = 100;
}  // namespace player_message

enum class PlayState { Stopped, Playing, Paused };

// Behaviour, as a media player does it:
// - play restarts the current song from 0 in every state;
// - the pause toggle switches between playing and paused, and does nothing when stopped;
// - next and previous wrap around the playlist; a playing or paused player plays the new
//   song from 0, a stopped one only moves to it;
// - forward and back step 5 s, jump goes to a position; all three are limited to the song
//   and do nothing when stopped;
// - a song that reaches its end is followed by the next one, the last by the first, playing.
class Player {
 public:
  // `number` is the player's number in the studio's start order (1-based); it names the
  // player in the trace. The playlist must hold a song, each of 1 to MaxSongSeconds seconds;
  // std::invalid_argument otherwise.
  Player(int number, Playlist playlist, Trace& trace);

  // Answers one window message, as the player's window does; traces it.
  std::int32_t receive(std::uint32_t message, std::uint32_t wParam, std::int32_t lParam);
  // Runs the clock on by `elapsedMs` at `rate` (1 = normal speed); also runs a hang out.
  void advance(long double elapsedMs, long double rate);

  // "N. <song title> - Winamp", N the song's 1-based place in the playlist.
  std::string title() const;

  // Stops answering for `durationMs` of studio time; it keeps playing meanwhile.
  void hang(long double durationMs) { hangLeftMs_ = durationMs; }
  bool hung() const { return hangLeftMs_ > 0; }
  // A slow player takes `delayMs` of studio time over each message it answers.
  void setAnswerDelay(long long delayMs) { answerDelayMs_ = delayMs; }
  long long answerDelayMs() const { return answerDelayMs_; }
  // Takes another playlist, as a user loading one does: stopped on its first song. Throws as
  // the constructor does for a playlist it cannot play, keeping the one it has.
  void loadPlaylist(Playlist playlist);
  // The load message: the song (UTF-8, as an mpv player names it) of `seconds` becomes the
  // playlist, stopped at its start; traced as {"player":2,"load":"Artist – Title"}. Answers 1.
  std::int32_t playFile(const std::string& utf8Song, std::uint32_t seconds);

  // Closes the player: its window is gone for good.
  void close() { closed_ = true; }
  bool closed() const { return closed_; }

  int number() const { return number_; }
  PlayState state() const { return state_; }
  // 0-based place of the current song.
  int songIndex() const { return songIndex_; }
  const Song& song() const { return playlist_[static_cast<std::size_t>(songIndex_)]; }
  const Playlist& playlist() const { return playlist_; }
  long double positionMs() const { return positionMs_; }
  // The position query's answer: whole ms, -1 when stopped.
  std::int32_t reportedPosition() const;

 private:
  std::int32_t command(std::uint32_t id, std::int32_t lParam);
  std::int32_t request(std::uint32_t wParam, std::int32_t lParam);
  void play();
  void stop();
  void togglePause();
  void moveBy(int songs);
  void seek(long double targetMs);
  long double songLengthMs() const;

  int number_ = 0;
  Playlist playlist_;
  Trace& trace_;
  PlayState state_ = PlayState::Stopped;
  int songIndex_ = 0;
  long double positionMs_ = 0;
  long double hangLeftMs_ = 0;
  long long answerDelayMs_ = 0;
  bool closed_ = false;
};

}  // namespace sim
