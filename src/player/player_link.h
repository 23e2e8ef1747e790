// The player link: the window messages that command the two players and read their state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window_system.h"

namespace player {

// The window messages of the requests: WM_USER and WM_COMMAND.
constexpr std::uint32_t UserMessage = 1024;
constexpr std::uint32_t CommandMessage = 273;

// How long a request waits for a player's answer before it reads as 0.
constexpr int AnswerWaitMs = 50;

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
class PlayerLink {
 public:
  explicit PlayerLink(platform::WindowSystem& windows);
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
  bool answersIn(platform::WindowHandle window) const;
  void markHung(platform::WindowHandle window);
  platform::WindowHandle nextPlayerBelow(platform::WindowHandle window);

  platform::WindowSystem& windows_;
  int openRuns_ = 0;
  // The players that did not answer during the current handler run.
  std::vector<platform::WindowHandle> hung_;
};

// The deck swap (a right press on Options_Panel): exchanges the two deck windows, nothing else.
void SwapPlayers(platform::WindowHandle& window1, platform::WindowHandle& window2);

}  // namespace player
