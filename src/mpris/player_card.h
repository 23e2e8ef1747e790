// The card of the MPRIS studio: the card's driver as the simulated card has it, whose values
// the players follow. A deck's rate becomes its player's Rate. With the sound server, each
// deck's player plays into the deck's output there and the card's levels, monitor switches and
// volumes become the gains of its paths to the master and the monitor output. Without it a
// deck's level after the crossfader times the master volume is its player's Volume, and the
// monitor switches and the monitor volume have no counterpart.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/driver_system.h"
#include "platform/window_system.h"
#include "sim/card.h"
#include "sim/driver_services.h"

namespace soundserver {
class Server;
}  // namespace soundserver

namespace mpris {

class Bus;

class PlayerCard final : public platform::DriverSystem {
 public:
  // `server` (none: the players' Volume mixes) outlives the card.
  PlayerCard(Bus& bus, sim::Trace& trace, soundserver::Server* server);

  // The console's deck windows: the players the card's channels follow (channel 0 deck 1's).
  // Both outlive the card's use of them; until they are given no player follows.
  void followDecks(const platform::WindowHandle& deck1, const platform::WindowHandle& deck2);
  // The master's steps the players' Volume takes until the console first sends one: the level
  // its knob stands at from the start, so that the first touch of the master moves the mix by
  // no more than the touch. Until it is given, the master counts as at the top.
  void setStartMaster(int steps);
  // The same for the monitor volume, which the sound server's monitor paths take.
  void setStartMonitor(int steps);
  // Brings each deck's player to the card's values: what changed since it was last sent, and
  // everything for a player that has just become a deck's. Every driver message does it too.
  void sync();

  const sim::Card& card() const { return card_; }

  platform::DriverHandle openDriver(const char* name) override;
  std::int32_t sendDriverMessage(platform::DriverHandle driver, std::uint32_t message,
                                 std::int32_t lParam1, std::int32_t lParam2) override;
  void closeDriver(platform::DriverHandle driver) override;
  std::uint32_t globalAllocLock16(std::uint16_t flags, std::uint32_t size,
                                  std::uint16_t* handle) override;
  void* getVdmPointer(std::uint32_t address, std::uint32_t size, bool protectedMode) override;
  std::uint16_t globalFree16(std::uint16_t handle) override;

 private:
  // What a deck's player was last sent.
  struct Sent {
    platform::WindowHandle window = 0;
    std::optional<double> rate;
    std::optional<double> volume;
  };

  void syncDeck(int channel);
  void syncServer();

  Bus& bus_;
  soundserver::Server* server_ = nullptr;
  sim::Card card_;
  sim::DriverServices services_;
  std::array<const platform::WindowHandle*, 2> decks_{};
  std::array<Sent, 2> sent_{};
  int startMaster_ = 14;
  int startMonitor_ = 20;
};

}  // namespace mpris
