// The pause a skip leaves a player in.
#include "mpris/skip_pause.h"

#include <utility>

#include "mpris/bus.h"

namespace mpris {

void SkipPauses::skipped(const BusPlayer& player, Clock::time_point now) {
  // A further skip restarts the whole watch. The first pause is due at once, at the next look that
  // finds the player playing.
  watched_[player.number] = {now + Watch, now};
}

bool SkipPauses::watching(const BusPlayer& player, Clock::time_point now) const {
  const auto it = watched_.find(player.number);
  // An expired entry stays until look() removes it, so the time is compared here too.
  return it != watched_.end() && now < it->second.until;
}

void SkipPauses::commanded(const BusPlayer& player) {
  watched_.erase(player.number);
}

void SkipPauses::look(const std::vector<std::unique_ptr<BusPlayer>>& everyPlayer,
                      Clock::time_point now) {
  for (const auto& player : everyPlayer) {
    const auto it = watched_.find(player->number);
    if (it == watched_.end()) continue;
    if (!player->present || now >= it->second.until) {
      watched_.erase(it);
    } else if (player->facts.playbackStatus == "Playing" && now >= it->second.nextPause) {
      // Until the player reports its pause, looks within the next 250 ms queue no other one.
      it->second.nextPause = now + Repeat;
      pause_(*player);
    }
  }
}

}  // namespace mpris
