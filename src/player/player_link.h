// The player link: the window messages that command the two players and read their state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window_system.h"

namespace ui {
class Clock;
}  // namespace ui

namespace player {

// The window messages of the requests: WM_USER and WM_COMMAND.
constexpr std::uint32_t UserMessage = 1024;
constexpr std::uint32_t CommandMessage = 273;

// How long a request waits for a player's answer before it reads as 0.
constexpr int AnswerWaitMs = 50;
// How often a player that did not answer is asked again, with one request, until it answers.
constexpr int HungProbeMs = 1000;

// The title buffer: at most 39 characters and the NUL.
constexpr int TitleBufferSize = 40;
// The class-name buffer of the player search.
constexpr int ClassBufferSize = 30;
// The class the player search looks for; class names match regardless of case.
constexpr const char* PlayerClass = "WINAMP v1.x";
constexpr const char* PlayerClassUpper = "WINAMP V1.X";

// Play-state answers; any other answer means neither.
constexpr std::int32_t StatePlaying = 1;
constexpr std::int32_t StatePaused = 3;

// The link to the player windows. Requests exist only on a Run, the scope of one handler run:
// a player that does not answer within AnswerWaitMs reads as 0 and is not asked again until the
// outermost Run of that handler ends; its title, which the system keeps, still reads as it
// stands. A handle that is 0 answers 0 and an empty title unasked.
// A player that did not answer stays marked hung across handler runs, as Windows marks a window
// that stopped taking its messages: its requests read as 0 unasked, except one request at most
// every HungProbeMs, which waits its bound; the first answer ends the mark. So a stopped player
// costs the console one bound a second, not one every tick, on every link.
class PlayerLink {
 public:
  // `clock` is monotonic, in ms: the probes' spacing.
  PlayerLink(platform::WindowSystem& windows, ui::Clock& clock);
  PlayerLink(const PlayerLink&) = delete;
  PlayerLink& operator=(const PlayerLink&) = delete;

  class Run {
   public:
    explicit Run(PlayerLink& link);
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // Song length in seconds; 0 = no length.
    std::int32_t lengthQuery(platform::WindowHandle window);
    // Position in ms as answered: -1 while stopped.
    std::int32_t positionQuery(platform::WindowHandle window);
    // StatePlaying, StatePaused or anything else.
    std::int32_t playStateQuery(platform::WindowHandle window);
    void jump(platform::WindowHandle window, std::int32_t targetMs);
    void play(platform::WindowHandle window);
    void pauseToggle(platform::WindowHandle window);
    void previousSong(platform::WindowHandle window);
    void nextSong(platform::WindowHandle window);
    void forward5s(platform::WindowHandle window);
    void back5s(platform::WindowHandle window);
    // The window title up to its NUL, at most 39 characters.
    std::string titleRead(platform::WindowHandle window);

   private:
    std::int32_t request(platform::WindowHandle window, std::uint32_t message, std::uint32_t wParam,
                         std::int32_t lParam);
    void command(platform::WindowHandle window, std::uint32_t id, std::int32_t lParam = 0);

    PlayerLink& link_;
  };

  // Deck 1 gets the player highest in the z-order, deck 2 the next one below. `first` is
  // stored even when 0; `second` keeps its value when no second player is found.
  bool FindPlayers(platform::WindowHandle& first, platform::WindowHandle& second);

 private:
  // Whether a request to the window is sent at `nowMs`; a hung player's takes the probe's turn.
  bool asks(platform::WindowHandle window, std::int64_t nowMs);
  void answered(platform::WindowHandle window);
  // The window did not answer the request sent at `askedMs`.
  void markHung(platform::WindowHandle window, std::int64_t askedMs);
  platform::WindowHandle nextPlayerBelow(platform::WindowHandle window);

  // A player that did not answer, and when it was last asked (ms on the clock, at the request's
  // start).
  struct Stalled {
    platform::WindowHandle window = 0;
    std::int64_t askedMs = 0;
  };

  platform::WindowSystem& windows_;
  ui::Clock& clock_;
  int openRuns_ = 0;
  // The players that did not answer during the current handler run.
  std::vector<platform::WindowHandle> hung_;
  // The players that did not answer when last asked, over handler runs.
  std::vector<Stalled> stalled_;
};

// The deck swap (a right press on Options_Panel): exchanges the two deck windows, nothing else.
void SwapPlayers(platform::WindowHandle& window1, platform::WindowHandle& window2);

}  // namespace player
