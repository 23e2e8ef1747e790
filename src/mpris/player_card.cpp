// The card of the MPRIS studio.
#include "mpris/player_card.h"

#include "mpris/bus.h"
#include "mpris/mix.h"
#include "soundserver/server.h"

namespace mpris {

PlayerCard::PlayerCard(Bus& bus, sim::Trace& trace, soundserver::Server* server)
    : bus_(bus), server_(server), card_(trace), services_(card_, true) {}

void PlayerCard::followDecks(const platform::WindowHandle& deck1,
                             const platform::WindowHandle& deck2) {
  decks_ = {&deck1, &deck2};
  sync();
}

void PlayerCard::setStartMaster(int steps) {
  startMaster_ = steps;
  sync();
}

void PlayerCard::setStartMonitor(int steps) {
  startMonitor_ = steps;
  sync();
}

void PlayerCard::sync() {
  for (int channel = 0; channel < 2; ++channel) syncDeck(channel);
  if (server_ != nullptr) syncServer();
}

// The server follows a new player on a deck as soon as the bus has told its process.
void PlayerCard::syncServer() {
  std::array<soundserver::DeckWish, 2> wishes;
  for (std::size_t deck = 0; deck < wishes.size(); ++deck) {
    const int channel = static_cast<int>(deck);
    const BusPlayer* player = bus_.find(decks_[deck] != nullptr ? *decks_[deck] : 0);
    if (player != nullptr) wishes[deck].playerProcess = player->processId;
    const auto mix = card_.channelMix(channel);
    if (!mix) continue;  // silent until the console sends the deck's first word
    wishes[deck].gains = soundserver::pathGains({mix->level, mix->volume},
                                                card_.masterVolume().value_or(startMaster_),
                                                card_.monitorVolume().value_or(startMonitor_));
  }
  server_->setDecks(wishes);
}

void PlayerCard::syncDeck(int channel) {
  const auto deck = static_cast<std::size_t>(channel);
  const platform::WindowHandle window = decks_[deck] != nullptr ? *decks_[deck] : 0;
  Sent& sent = sent_[deck];
  if (sent.window != window) sent = Sent{window, std::nullopt, std::nullopt};
  BusPlayer* player = bus_.find(window);
  if (player == nullptr) return;
  const double rate = playerRate(card_.rate(channel), player->facts.rates);
  if (sent.rate != rate) {
    bus_.assign(*player, "Rate", rate);
    sent.rate = rate;
  }
  const auto mix = card_.channelMix(channel);
  if (server_ != nullptr || !mix) return;  // the server mixes, or no level sent yet
  const double volume =
      playerVolume(mix->level, masterGain(card_.masterVolume().value_or(startMaster_)));
  if (sent.volume != volume) {
    bus_.assign(*player, "Volume", volume);
    sent.volume = volume;
  }
}

platform::DriverHandle PlayerCard::openDriver(const char* name) {
  return services_.openDriver(name);
}

std::int32_t PlayerCard::sendDriverMessage(platform::DriverHandle driver, std::uint32_t message,
                                           std::int32_t lParam1, std::int32_t lParam2) {
  const std::int32_t answer = services_.sendDriverMessage(driver, message, lParam1, lParam2);
  sync();
  return answer;
}

// The console closes its card only as it ends, right after its last words put the card at
// rest (every deck full and monitored): the server is left at once, before those are heard.
void PlayerCard::closeDriver(platform::DriverHandle driver) {
  services_.closeDriver(driver);
  if (server_ != nullptr) server_->close();
}

std::uint32_t PlayerCard::globalAllocLock16(std::uint16_t flags, std::uint32_t size,
                                            std::uint16_t* handle) {
  return services_.globalAllocLock16(flags, size, handle);
}

void* PlayerCard::getVdmPointer(std::uint32_t address, std::uint32_t size, bool protectedMode) {
  return services_.getVdmPointer(address, size, protectedMode);
}

std::uint16_t PlayerCard::globalFree16(std::uint16_t handle) {
  return services_.globalFree16(handle);
}

}  // namespace mpris
