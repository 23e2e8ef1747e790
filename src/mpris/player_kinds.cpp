// Proxies and players that keep their speed.
#include "mpris/player_kinds.h"

#include <algorithm>

#include "mpris/bus.h"

namespace mpris {
namespace {

constexpr std::array<std::string_view, 1> MirroringProxies = {"org.mpris.MediaPlayer2.playerctld"};

constexpr std::string_view PlayerNamePrefix = "org.mpris.MediaPlayer2.";

// Its Identity, or its bus name's last part for a player that gives none.
std::string identityOf(const BusPlayer& player) {
  if (!player.facts.identity.empty()) return player.facts.identity;
  return player.name.substr(std::min(player.name.size(), PlayerNamePrefix.size()));
}

}  // namespace

bool isMirroringProxy(std::string_view busName) {
  for (const std::string_view proxy : MirroringProxies) {
    if (busName == proxy) return true;
  }
  return false;
}

bool changesSpeed(const PlayerFacts& facts) {
  return facts.rates.minimum < 1 || facts.rates.maximum > 1;
}

std::string fixedSpeedMessage(const std::string& identity) {
  return identity + " cannot change its speed: the pitch fader does nothing for this deck";
}

void FixedSpeedNotices::look(const std::vector<std::unique_ptr<BusPlayer>>& everyPlayer,
                             const std::array<platform::WindowHandle, 2>& decks) {
  for (std::size_t deck = 0; deck < decks.size(); ++deck) {
    deckLines_[deck].clear();
    for (const auto& player : everyPlayer) {
      // Until its Player properties are read, a player's rates are not known; until its root
      // interface has answered, neither is the name it gives itself.
      if (decks[deck] == 0 || player->window != decks[deck] || !player->facts.playerRead ||
          !player->facts.rootAnswered || changesSpeed(player->facts))
        continue;
      deckLines_[deck] = fixedSpeedMessage(identityOf(*player));
      if (said_.insert(player->number).second) say_(deckLines_[deck]);
    }
  }
}

}  // namespace mpris
