// The transport controls: play, pause and its blinking, cue point, 5-second steps, skip, seek.
#pragma once

#include <cstdint>
#include <map>

#include "player/player_controls.h"
#include "player/player_link.h"
#include "ui/forward.h"
#include "ui/shift_state.h"

namespace player {

// Which way a step of the cue point, a wind or a skip goes.
enum class Way : std::uint8_t { Forward, Back };

// The handlers change controls at once and put their requests in the deck's player's queue;
// a handler that needs an answer (Set_Cue, Goto_Zeit, Zeitmerken) goes on when it comes. The
// poll ticks show what the players really do. Shared handlers find the deck by comparing the
// sender with its controls.
class Transport {
 public:
  Transport(PlayerLink& link, const PlayerControls& controls);

  // The deck's operations, which the mouse's handlers below and the controller both call; the
  // deck is one of the console's, which outlive every answer awaited.
  void play(const deck::Deck& deck);
  // Toggles the deck's pause.
  void pause(const deck::Deck& deck);
  // Jumps to the cue point.
  void cue(const deck::Deck& deck);
  // The cue point where the player is when its turn comes.
  void setCue(const deck::Deck& deck);
  // The cue point by 10 ms, only in the controls.
  void stepCue(const deck::Deck& deck, Way way);
  // 5 seconds forward or back.
  void wind(const deck::Deck& deck, Way way);
  // The next or the previous song, paused at its start.
  void skip(const deck::Deck& deck, Way way);

  // OnClick of PlayButton1 / PlayButton2.
  void Play(ui::Control& sender);
  // OnClick of Pause_button1 (deck 1) and of Pause_button2 (deck 2); also run by the keyboard.
  void Pause(ui::Control& sender);
  void Pause_button2Click(ui::Control& sender);
  // OnTimer of Pause_blinken: toggles the play indicator of each paused deck.
  void Blinken(ui::Timer& sender);
  // A press with exactly the right button on Cue_button1 / Cue_button2 (after its press frame).
  void Set_Cue(ui::Control& sender);
  // OnClick of Cue_button1 / Cue_button2: jump to the cue point.
  void Cue_buttonClick(ui::Control& sender);
  // OnClick of Cue1_vor, Cue1_rueck, Cue2_vor, Cue2_rueck: the cue point by 10 ms.
  void Cue_verstellen(ui::Control& sender);
  // OnClick of Vorlauf1/2 and Ruecklauf1/2: 5 seconds forward or back.
  void Spulen_Click(ui::Control& sender);
  // OnClick of Skip_fw1/2 and Skip_bw1/2: next or previous song, paused at its start.
  void Skip(ui::Control& sender);
  // The deck's cue point, its Tag and its caption; Skip and a track loaded from the library set
  // it to 0.
  void setCuePoint(const deck::Deck& deck, std::int32_t ms);
  // OnMouseMove of the position bars (track and fill): the time under the pointer as the hint.
  // A player has one such question waiting at a time, answered for the pointer's last place, so
  // that moves over the bar of a slow player do not pile up in its queue.
  void Zeitmerken(ui::Control& sender, ui::ShiftState shift, int x, int y);
  // OnMouseDown of the position bars: with exactly the left button, seek to the time there.
  void Goto_Zeit(ui::Control& sender, ui::MouseButton button, ui::ShiftState shift, int x, int y);

 private:
  const deck::Deck* barDeckOf(const ui::Control& sender) const;
  // The paused flag, the blinking and the indicator as a pause toggle leaves them.
  void pauseDeck(const deck::Deck& deck);
  std::int32_t timeAt(int x, std::int32_t lengthS) const;
  bool anyPaused() const;

  // The bar and the place the pointer was last over, for the player's question about its length.
  struct Hover {
    ui::Control* bar = nullptr;
    int x = 0;
    bool asked = false;
  };

  PlayerLink& link_;
  PlayerControls controls_;
  deck::Decks decks_;
  std::map<platform::WindowHandle, Hover> hovers_;
};

}  // namespace player
