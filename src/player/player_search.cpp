// The search for the two players.
#include "player/player_search.h"

#include "player/player_link.h"
#include "ui/controls.h"

namespace player {

PlayerSearch::PlayerSearch(PlayerLink& link, platform::WindowHandle& window1,
                           platform::WindowHandle& window2, ui::PushButton& scan)
    : link_(link), window1_(window1), window2_(window2), scan_(scan) {}

// The button's visibility is itself the search state; there is no separate flag to keep in step.
bool PlayerSearch::searching() const {
  return scan_.visible();
}

void PlayerSearch::detect() {
  // On failure window1_ may still have changed, and the button stays up for another try.
  if (!link_.FindPlayers(window1_, window2_)) return;
  scan_.setVisible(false);
  scan_.setEnabled(false);
}

void PlayerSearch::ScanClick(ui::Control&) {
  detect();
}

}  // namespace player
