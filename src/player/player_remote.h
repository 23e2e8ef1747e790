// The player remote control as one piece: the link, the search, the status poll, the transport.
#pragma once

#include "player/player_controls.h"
#include "player/player_link.h"
#include "player/player_search.h"
#include "player/status_poll.h"
#include "player/transport.h"

namespace player {

// Built by the main window once its controls exist; the handlers are bound to its events.
class PlayerRemote {
 public:
  PlayerRemote(platform::WindowSystem& windows, ui::Application& app, library::SongFile& songs,
               const PlayerControls& controls, ui::PushButton& scan)
      : link_(windows, app),
        search_(link_, controls.deck1.window, controls.deck2.window, scan),
        poll_(link_, search_, songs, controls),
        transport_(link_, controls) {}

  PlayerLink& link() { return link_; }
  PlayerSearch& search() { return search_; }
  StatusPoll& poll() { return poll_; }
  Transport& transport() { return transport_; }

 private:
  PlayerLink link_;
  PlayerSearch search_;
  StatusPoll poll_;
  Transport transport_;
};

}  // namespace player
