// The search for the two players while Scan is visible: each poll tick and ScanClick.
#pragma once

#include "platform/window_system.h"
#include "ui/forward.h"

namespace player {

class PlayerLink;

class PlayerSearch {
 public:
  // `window1` and `window2` are PlayerWindow1 and PlayerWindow2 of the deck state.
  PlayerSearch(PlayerLink& link, platform::WindowHandle& window1, platform::WindowHandle& window2,
               ui::PushButton& scan);

  // True while Scan is visible: the players are still being searched for.
  bool searching() const;
  // The automatic detection: FindPlayers; once both are found Scan is hidden and disabled.
  void detect();
  // OnClick of Scan.
  void ScanClick(ui::Control& sender);

 private:
  PlayerLink& link_;
  platform::WindowHandle& window1_;
  platform::WindowHandle& window2_;
  ui::PushButton& scan_;
};

}  // namespace player
